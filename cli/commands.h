#pragma once
// The commands of velquist-cli. Each takes the arguments after its name and returns the
// process's exit status; each answers --help with its own usage.
#include <QStringList>

namespace velquist::cli {

int runInfo(const QStringList& arguments);
int runConvert(const QStringList& arguments);
int runRender(const QStringList& arguments);

extern const char kInfoHelp[];
extern const char kConvertHelp[];
extern const char kRenderHelp[];

}  // namespace velquist::cli
