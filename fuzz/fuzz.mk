# Fuzzing with libFuzzer (clang). Included from the top Makefile.
#   make fuzz-rok                 build and run the ROK fuzzer for FUZZ_TIME seconds
#   make fuzz-rok FUZZ_TIME=60    a shorter run
#   make fuzz-norm-list           the normal list's sharing mode against the plain ordered
#                                 search it must reproduce (stops at the first difference)
# The engine sources the target needs are compiled directly with clang and the sanitizers.
# New inputs go to $(FUZZ_DIR)/corpus-rok; the fixtures in tests/data/rok seed it and are only
# read. Crashing inputs are written to $(FUZZ_DIR)/ as crash-*, leak-* or timeout-*.

FUZZ_DIR ?= build-fuzz
FUZZ_TIME ?= 600
FUZZ_CXX ?= clang++
FUZZ_FLAGS ?= -std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer \
	-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined

FUZZ_ROK_SOURCES := fuzz/fuzz_rok.cpp \
	engine/geometry/rok_file.cpp engine/geometry/rok_data.cpp engine/geometry/rok_reader.cpp \
	engine/geometry/norm_list.cpp engine/geometry/normal_order.cpp \
	engine/geometry/normal_smoothing.cpp \
	engine/geometry/rok_mesh_build.cpp engine/platform/mesh_builder.cpp \
	engine/platform/texture.cpp engine/platform/message_box.cpp engine/core/text_encoding.cpp
FUZZ_ROK_HEADERS := $(wildcard engine/geometry/*.h engine/platform/*.h engine/core/*.h)

.PHONY: fuzz-rok fuzz-rok-build fuzz-norm-list

fuzz-rok-build: $(FUZZ_DIR)/fuzz_rok

$(FUZZ_DIR)/fuzz_rok: $(FUZZ_ROK_SOURCES) $(FUZZ_ROK_HEADERS)
	@mkdir -p $(FUZZ_DIR)
	$(FUZZ_CXX) $(FUZZ_FLAGS) -I. $$(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets) \
		$(FUZZ_ROK_SOURCES) -o $@ $$(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets)

fuzz-rok: $(FUZZ_DIR)/fuzz_rok
	@mkdir -p $(FUZZ_DIR)/corpus-rok
	$(FUZZ_DIR)/fuzz_rok -max_total_time=$(FUZZ_TIME) -timeout=10 -rss_limit_mb=2048 \
		-artifact_prefix=$(FUZZ_DIR)/ -print_final_stats=1 -dict=fuzz/rok.dict \
		$(FUZZ_DIR)/corpus-rok tests/data/rok

FUZZ_NORM_LIST_SOURCES := fuzz/fuzz_norm_list.cpp engine/geometry/norm_list.cpp \
	engine/geometry/normal_order.cpp engine/platform/message_box.cpp engine/core/text_encoding.cpp

$(FUZZ_DIR)/fuzz_norm_list: $(FUZZ_NORM_LIST_SOURCES) $(FUZZ_ROK_HEADERS) \
		tests/support/ordered_search_reference.h
	@mkdir -p $(FUZZ_DIR)
	$(FUZZ_CXX) $(FUZZ_FLAGS) -I. $$(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets) \
		$(FUZZ_NORM_LIST_SOURCES) -o $@ $$(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets)

fuzz-norm-list: $(FUZZ_DIR)/fuzz_norm_list
	@mkdir -p $(FUZZ_DIR)/corpus-norm-list
	$(FUZZ_DIR)/fuzz_norm_list -max_total_time=$(FUZZ_TIME) -max_len=16384 -timeout=10 \
		-rss_limit_mb=2048 -artifact_prefix=$(FUZZ_DIR)/ -print_final_stats=1 \
		$(FUZZ_DIR)/corpus-norm-list
