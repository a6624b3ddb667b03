# Fuzzing with libFuzzer (clang, address and undefined-behaviour sanitizers). Included from the
# top Makefile.
#   make fuzz                   every target below, one after the other
#   make fuzz-rok               one target for FUZZ_TIME seconds (rok, hml, hps, mov, p3d, x,
#   make fuzz-rok FUZZ_TIME=60  norm-list, x-reply)
#   make fuzz-build             configure and build only
# The file-format targets load each input through the engine's exports; norm-list checks the
# normal list's sharing mode against the plain ordered search it must reproduce; x-reply feeds
# the engine's decoder of the X parsing helper's reply.
# New inputs go to $(FUZZ_DIR)/corpus-<target>; the fixtures in tests/data/<format> seed it and
# are only read. Findings are written to $(FUZZ_DIR)/<target>-crash-*, -leak-*, -timeout-* or
# -oom-*; rerun one with $(FUZZ_DIR)/bin/fuzz_<format> <file>.

FUZZ_DIR ?= build-fuzz
FUZZ_TIME ?= 600
FUZZ_FORMATS := rok hml hps mov p3d x
FUZZ_TARGETS := $(FUZZ_FORMATS) norm-list x-reply
# Absolute paths: the file targets run their loads inside a folder of their own.
FUZZ_ABS := $(abspath $(FUZZ_DIR))
fuzz_run = -max_total_time=$(FUZZ_TIME) -rss_limit_mb=2048 -print_final_stats=1 \
	-artifact_prefix=$(FUZZ_ABS)/$(1)-

.PHONY: fuzz fuzz-build $(addprefix fuzz-,$(FUZZ_TARGETS))

fuzz-build:
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then \
		CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DZOVRIK_FUZZ=ON; \
	fi
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# Every target runs even when an earlier one finds something; the run fails at the end.
fuzz: fuzz-build
	@failed=; for t in $(FUZZ_TARGETS); do \
		$(MAKE) --no-print-directory fuzz-$$t || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: findings in:$$failed (see $(FUZZ_DIR)/)"; exit 1; fi

# The X target waits for the parsing helper, which is killed after 30 s of wall time: its
# timeout lies above that, so only a wait the engine fails to cut short counts.
$(addprefix fuzz-,$(FUZZ_FORMATS)): fuzz-%: fuzz-build
	@mkdir -p $(FUZZ_DIR)/corpus-$*
	$(FUZZ_DIR)/bin/fuzz_$* $(call fuzz_run,$*) -timeout=$(if $(filter x,$*),45,10) \
		-dict=$(abspath fuzz/$*.dict) $(FUZZ_ABS)/corpus-$* $(abspath tests/data/$*)

fuzz-norm-list: fuzz-build
	@mkdir -p $(FUZZ_DIR)/corpus-norm-list
	$(FUZZ_DIR)/bin/fuzz_norm_list $(call fuzz_run,norm-list) -timeout=10 -max_len=16384 \
		$(FUZZ_ABS)/corpus-norm-list

# Seeded with the helper's replies for the X fixtures.
fuzz-x-reply: fuzz-build
	@mkdir -p $(FUZZ_DIR)/corpus-x-reply
	@for f in tests/data/x/*.x; do \
		$(FUZZ_DIR)/bin/zovrik3d-xparse < $$f > $(FUZZ_DIR)/corpus-x-reply/seed-$$(basename $$f) \
			2>/dev/null || rm -f $(FUZZ_DIR)/corpus-x-reply/seed-$$(basename $$f); \
	done
	$(FUZZ_DIR)/bin/fuzz_x_child $(call fuzz_run,x-reply) -timeout=10 $(FUZZ_ABS)/corpus-x-reply
