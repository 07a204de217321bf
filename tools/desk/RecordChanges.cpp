#include "tools/desk/RecordChanges.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <set>

#include "tools/desk/TableRecords.h"

namespace desk {

namespace {

// The members that say whom or what a record is about, and the scope key
// each stands for. In ITEM.DB and WHSMRKUP.DB m_groupCode is the item's
// group, which no line scope holds; elsewhere it is the customer group.
struct ScopeMember {
    const char* member;
    const char* scope;
};
constexpr ScopeMember kScopeMembers[] = {
    {"m_customerNumber", "customer"},
    {"m_chainCode", "chain"},
    {"m_groupCode", "group"},
    {"m_customerGroup", "group"},
    {"m_itemNumber", "item"},
    {"m_itemCode", "item"},
    {"m_unit", "unit"},
    {"m_productLine", "productLine"},
    {"m_categoryCode", "category"},
};

// Members that name a record besides its scope: contract, special and
// quote numbers, control keys, and the key of the code tables.
constexpr const char* kNameMembers[] = {"m_contractNumber", "m_specialNumber", "m_quoteNumber",
                                        "m_strKey"};

bool ItemGroupTable(const std::string& table) {
    return table == "ITEM.DB" || table == "WHSMRKUP.DB";
}

struct Keyed {
    std::string name;
    RecordScope scope;
    FieldList fields;
};

Keyed Describe(const std::string& table, const RecordFields& record) {
    Keyed keyed;
    keyed.fields = record.All();
    for (const char* member : kNameMembers) {
        std::string value = record.Text(member);
        if (!value.empty()) keyed.name += (keyed.name.empty() ? "" : " ") + value;
    }
    for (const ScopeMember& m : kScopeMembers) {
        if (std::string(m.member) == "m_groupCode" && ItemGroupTable(table)) continue;
        std::string value = KeyText(record.Text(m.member));
        if (value.empty()) continue;
        keyed.scope.values[m.scope] = value;
        keyed.name += (keyed.name.empty() ? "" : " ") + std::string(m.scope) + " " + value;
    }
    // The code tables are keyed by a code the line reaches through its
    // customer (price code) or its unit (matrix code).
    if (table == "PRICECD.DB")
        keyed.scope.values["priceCode"] = KeyText(record.Text("m_priceCode"));
    if (table == "PRICING.DB")
        keyed.scope.values["matrixCode"] = KeyText(record.Text("m_matrixCode"));
    if (table == "PRICECD.DB") keyed.name = "price code " + keyed.scope.values["priceCode"];
    if (table == "PRICING.DB") keyed.name = "matrix " + keyed.scope.values["matrixCode"];
    if (keyed.name.empty() && !keyed.fields.empty())
        keyed.name = keyed.fields.front().first + " " + record.Text(keyed.fields.front().first);
    return keyed;
}

std::string ReadAll(const std::string& fileName, const std::string& folder,
                    std::multimap<std::string, Keyed>* records) {
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof previous) || chdir(folder.c_str()) != 0)
        return "cannot enter " + folder;
    int rc = ForEachRecord(fileName, [&](const RecordFields& r) {
        Keyed keyed = Describe(fileName, r);
        records->emplace(keyed.name, std::move(keyed));
    });
    if (chdir(previous) != 0) return "cannot return to " + std::string(previous);
    if (rc != 0 && rc != recman::kFileNotFound)
        return "cannot read " + fileName + " in " + folder + " (status " + std::to_string(rc) + ")";
    return "";
}

std::string Differences(const FieldList& before, const FieldList& after) {
    std::string text;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i].second == after[i].second) continue;
        std::string from = KeyText(before[i].second), to = KeyText(after[i].second);
        text += (text.empty() ? "" : ", ") + before[i].first + " " +
                (from.empty() ? "blank" : from) + " -> " + (to.empty() ? "blank" : to);
    }
    return text;
}

}  // namespace

std::string DiffTable(const std::string& fileName, const std::string& before,
                      const std::string& after, std::vector<RecordChange>* changes) {
    std::multimap<std::string, Keyed> old, now;
    std::string error = ReadAll(fileName, before, &old);
    if (error.empty()) error = ReadAll(fileName, after, &now);
    if (!error.empty()) return error;

    std::set<std::string> names;
    for (const auto& [name, record] : old) names.insert(name);
    for (const auto& [name, record] : now) names.insert(name);
    for (const std::string& name : names) {
        std::vector<const Keyed*> gone, come;
        for (auto [it, end] = old.equal_range(name); it != end; ++it) gone.push_back(&it->second);
        for (auto [it, end] = now.equal_range(name); it != end; ++it) come.push_back(&it->second);
        // Records the same in both are no change, wherever they stand; the
        // rest of one name are paired in order, and the unpaired ones were
        // added or removed.
        for (auto g = gone.begin(); g != gone.end();) {
            auto same = std::find_if(come.begin(), come.end(),
                                     [&](const Keyed* c) { return c->fields == (*g)->fields; });
            if (same == come.end()) {
                ++g;
                continue;
            }
            come.erase(same);
            g = gone.erase(g);
        }
        size_t paired = std::min(gone.size(), come.size());
        for (size_t i = 0; i < paired; ++i)
            changes->push_back({fileName, "changed", name,
                                Differences(gone[i]->fields, come[i]->fields), come[i]->scope});
        for (size_t i = paired; i < gone.size(); ++i)
            changes->push_back({fileName, "removed", name, "", gone[i]->scope});
        for (size_t i = paired; i < come.size(); ++i)
            changes->push_back({fileName, "added", name, "", come[i]->scope});
    }
    return "";
}

bool Reaches(const RecordChange& change, const LineScope& line) {
    for (const auto& [key, value] : change.scope.values) {
        auto it = line.values.find(key);
        if (it == line.values.end() || it->second != value) return false;
    }
    return true;
}

size_t Specificity(const RecordChange& change) { return change.scope.values.size(); }

}  // namespace desk
