// params and profile set-level: what the library loaded, and the user's level
// in the profile.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frame/ParameterStore.h"
#include "frame/SystemParameters.h"
#include "frame/UserLevel.h"
#include "platform/ProfileFile.h"
#include "tarvel/tarvel.h"
#include "tools/Commands.h"
#include "tools/Json.h"
#include "tools/Params.h"

namespace tool {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Prints the flag's number rather than its character.
std::string Flag(unsigned char value) { return std::to_string(static_cast<unsigned>(value)); }

// The eleven flag exports, called as a host calls them.
Fields FlagExports() {
    // MarginBaseCost is shown as its character; the other flag exports are shown as numbers.
    return {
        {"CostLevel", std::to_string(CostLevel())},
        {"AllowContractEdit", Flag(AllowContractEdit())},
        {"NoSpecialOrderItems", Flag(NoSpecialOrderItems())},
        {"MarginBaseCost", std::string(1, MarginBaseCost())},
        {"EnableInventory", Flag(EnableInventory())},
        {"EnableQuote", Flag(EnableQuote())},
        {"EnableMenuCosting", Flag(EnableMenuCosting())},
        {"EditQuote", Flag(EditQuote())},
        {"UseTaxClass", Flag(UseTaxClass())},
        {"SubtractAllowance", Flag(SubtractAllowance())},
        {"DisplayDealCost", Flag(DisplayDealCost())},
    };
}

}  // namespace

// Flag exports come first, then the store's members in the order SystemParameterList gives them.
Fields LoadedParameters() {
    Fields fields = FlagExports();
    for (auto& member : SystemParameterList(frame::CurrentParameters()->values))
        fields.push_back(std::move(member));
    return fields;
}

// With --json everything is one object on one line; otherwise each name is padded to 26 columns.
int RunParams(const Invocation& call) {
    Fields fields = LoadedParameters();
    if (call.Has("json")) {
        std::printf("%s\n", JsonObject(fields).c_str());
    } else {
        for (const auto& [name, value] : fields)
            std::printf("%-26s %s\n", name.c_str(), value.c_str());
    }
    return kExitOk;
}

// On failure the message names the profile path, or "(no folder)" when FilePath gives an empty
// path.
int RunProfileSetLevel(const Invocation& call) {
    if (!WriteUserLevel(CString(call.args[0]))) {
        std::string path = platform::FilePath(frame::kCompany, frame::kProfileName);
        return Fail(kExitUsage,
                    "cannot write the profile " + (path.empty() ? "(no folder)" : path));
    }
    return kExitOk;
}

}  // namespace tool
