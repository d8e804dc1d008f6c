#pragma once
// The include rule of the source tree: app > modules/<area> (each area only itself) >
// settings, exchange > pages/record > shell > rules > data > strings. A file includes headers
// of its own layer and of the layers below it, never above and never beside.
#include <QString>

#include <vector>

namespace IncludeRules {

struct Violation {
    QString file; // relative to the source root
    int line = 0;
    QString include;
    QString reason;
};

// The layer a path below the source root belongs to: "app", "modules/fuel", "settings", ...,
// "strings"; empty when it lies in no layer.
QString layerOf(const QString& relativePath);
// Whether a file of one layer may include a header of the other.
bool allowed(const QString& fromLayer, const QString& toLayer);
// Every include of every .h and .cpp file below sourceRoot that breaks the rule, and every
// such file that lies in no layer.
std::vector<Violation> check(const QString& sourceRoot);

} // namespace IncludeRules
