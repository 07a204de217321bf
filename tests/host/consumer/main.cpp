// A host built against the installed library: the header, the library and
// its sibling library are found where cmake --install put them.
#include <tarvel/tarvel.h>

#include <cstdio>

int main() {
    ReloadSystemParameters();
    CString level;
    level.Format("%d", CostLevel());
    bool ok = level == "0" && MarginBaseCost() == 'S';
    std::printf("%s: CostLevel %s, MarginBaseCost %c\n", ok ? "ok" : "FAILED", level.c_str(),
                MarginBaseCost());
    return ok ? 0 : 1;
}
