// The committed sample: Holmvark Foodservice, a distributor of groceries,
// dairy, meat, produce, paper and cleaning supplies. Every number an order
// line prices from is given here, and each order line states the price it
// gets and why, with the arithmetic.
#include "store/DateText.h"
#include "tools/gen-data/SampleSet.h"

namespace gendata {

namespace {

// ---- Installation settings ------------------------------------------------

CControl Setting(const char* key, char type) {
    CControl c;
    c.m_strKey = key;
    c.m_type = type;
    return c;
}
CControl Flag(const char* key, bool on) {
    CControl c = Setting(key, 'B');
    c.m_bValue = on;
    return c;
}
CControl Integer(const char* key, int value) {
    CControl c = Setting(key, 'I');
    c.m_nValue = value;
    return c;
}
CControl Number(const char* key, double value) {
    CControl c = Setting(key, 'F');
    c.m_dValue = value;
    return c;
}
CControl Text(const char* key, const char* value) {
    CControl c = Setting(key, 'T');
    c.m_strValue = value;
    return c;
}

// Quotes on (not editable), contract prices may be overridden, last price
// codes take part, freight is added to the I cost. The system sequence:
// Purchase Contract, Price Contract, Cost Plus, Market Cost, Special Price,
// Last Margin, Matrix. No cost level here: the user's level decides.
void Controls(SampleSet& s) {
    // The seven SLS_CONTROL steps are numbered 1 to 7, and SEQ is 7, the highest of them, just as
    // m_steps is for the sequences built in Customers. CUSTOM_SEQ is -1, which is the value those
    // sequences also give to a step they leave out. The margin checks use 5 for the off margin,
    // and 12.5 and 45 as the sales margin bounds.
    s.controls = {
        Flag("AR_CONTROL.TAX_CLASS&", true),
        Flag("REM_CONTROL.ALLOW_NOCHARGE", false),
        Flag("REM_CONTROL.SUBTRACT_ALLOWANCE", true),
        Flag("OE_CONTROL.DISPLAY_DEAL_COST", false),
        Flag("REM_CONTROL.ENABLE_LASTPCODE", true),
        Flag("OE_CONTROL.CHECK_OFF_MARG", true),
        Flag("OE_CONTROL.CHECK_SLS_MARG", true),
        Flag("OE_CONTROL.CHECK_HI_MARG", true),
        Number("OE_CONTROL.MIN_OFF_MARG", 5),
        Number("OE_CONTROL.MIN_SLS_MARG", 12.5),
        Number("OE_CONTROL.MAX_SLS_MARG", 45),
        Integer("SLS_CONTROL.PURCH_CON_SEQ", 1),
        Integer("SLS_CONTROL.PRICE_CON_SEQ", 2),
        Integer("SLS_CONTROL.COST_PLUS_SEQ", 3),
        Integer("SLS_CONTROL.MARKET_SEQ", 4),
        Integer("SLS_CONTROL.SPECIAL_SEQ", 5),
        Integer("SLS_CONTROL.LAST_MARGIN_SEQ", 6),
        Integer("SLS_CONTROL.MATRIX_SEQ", 7),
        Integer("SLS_CONTROL.CUSTOM_SEQ", -1),
        Integer("SLS_CONTROL.SEQ", 7),
        Flag("SLS_CONTROL.ENABLE_MATRIXPLUS", false),
        Flag("SLS_CONTROL.SUBTRACT_DEAL_LM", false),
        Text("SLS_CONTROL.PRICE_MARGIN_BASE", "O"),
        Flag("INV_CONTROL.INV_ADD_FRT", true),
        Text("INV_CONTROL.COST_CODE", "BLACKHORSE"),
        Text("ENCODE_STATUS", "ENCODE"),
        Flag("REM_CONTROL.ENABLE_INVENTORY", true),
        Flag("REM_CONTROL.AUTH_MENUCOST", false),
        Flag("REM_CONTROL.ENABLE_QUOTE", true),
        Flag("CALL_REMOTE.EDIT_QUOTE", false),
        Flag("REM_CONTROL.OVERRIDE_CONTRACT", true),
        Flag("OE_CONTROL.NO_SPECIALS&", false),
        Text("CALL_REMOTE.MIN_COST", "D"),
    };
}

// ---- Items ----------------------------------------------------------------

// Rounding rules: A to the nearest nickel, B up to the next dime, Q to the
// nearest quarter.
void Roundings(SampleSet& s) {
    // Each rule holds its increment in cents and whether it only rounds up. The order lines show
    // the effect: napkins (rule B) go from 52.65 to 52.70, beans (rule A) from 28.5714 to 28.55,
    // and onions (rule Q) from 25.2778 to 25.25.
    auto rule = [](char code, const char* description, int cents, bool up) {
        CRound r;
        r.m_code = code;
        r.m_description = description;
        r.m_increment = cents;
        r.m_bCeiling = up;
        return r;
    };
    s.roundings = {rule('A', "NICKEL", 5, false), rule('B', "DIME UP", 10, true),
                   rule('Q', "QUARTER", 25, false)};
}

struct UnitDefinition {
    const char* unit;
    double costS, costO, costA, costI, freight, altCost, reference, weight;
    const char* matrix;
    char rounding;
    // Only the first ten entries reach m_levelPrice. An empty list leaves every level as CItemUnit
    // constructs it.
    std::vector<double> levels;  // price levels 0, 1, ...; the rest 0
};

// Adds one CItem and one CItemUnit per definition. Each unit carries the item number, so the two
// tables join on it. A unit past the third still gets its CItemUnit record but has no m_pairCode
// slot.
void AddItem(SampleSet& s, const char* number, const char* description, const char* productLine,
             const char* group, const char* category, bool byWeight,
             std::vector<UnitDefinition> units) {
    CItem item;
    item.m_itemNumber = number;
    item.m_description = description;
    item.m_productLine = productLine;
    item.m_groupCode = group;
    item.m_categoryCode = category;
    item.m_priceByWeight = byWeight;
    item.m_date = -1;
    // The item lists at most its first three unit codes, in the order given, so the first
    // definition fills the first pair code.
    for (size_t i = 0; i < units.size() && i < 3; ++i) item.m_pairCode[i] = units[i].unit;
    s.items.push_back(item);

    for (const UnitDefinition& definition : units) {
        CItemUnit u;
        u.m_itemNumber = number;
        u.m_unit = definition.unit;
        // Units get no description of their own here; each one takes the item's description.
        u.m_unitDescription = description;
        u.m_salesCost = static_cast<float>(definition.costS);
        u.m_costO = static_cast<float>(definition.costO);
        u.m_costA = static_cast<float>(definition.costA);
        u.m_costI = static_cast<float>(definition.costI);
        u.m_freight = static_cast<float>(definition.freight);
        u.m_altCost = static_cast<float>(definition.altCost);
        // Both alternate cost fields receive the one alternate cost of the definition.
        u.m_altCost2 = static_cast<float>(definition.altCost);
        u.m_referencePrice = static_cast<float>(definition.reference);
        u.m_weight = static_cast<float>(definition.weight);
        u.m_matrixCode = definition.matrix;
        u.m_roundingCode = definition.rounding;
        u.m_keepHistory = true;
        for (size_t i = 0; i < definition.levels.size() && i < 10; ++i)
            u.m_levelPrice[i] = static_cast<float>(definition.levels[i]);
        s.itemUnits.push_back(u);
    }
}

// Costs of a unit: S (sales), O, A, I, freight, alternate, reference price,
// weight. Meat priced by weight carries its costs per pound.
void Items(SampleSet& s) {
    AddItem(
        s, "100100", "TOMATOES DICED #10", "GR", "CAN", "CANVG", false,
        {{"CS", 24.00, 22.50, 21.80, 22.00, 0.80, 21.00, 32.00, 42, "GROC", ' ', {34.95, 30.95}},
         {"EA", 4.10, 3.85, 3.70, 3.75, 0.15, 3.60, 5.50, 7, "GROC", ' ', {5.95, 5.25}}});
    // Level 1 of the CS unit, 26.95, is B00001's market price under WH. The O cost 20.00 gives
    // D00002's own markup 20.00 / 0.70 = 28.5714, which rule A rounds to 28.55.
    AddItem(
        s, "100110", "GREEN BEANS CUT #10", "GR", "CAN", "CANVG", false,
        {{"CS", 21.00, 20.00, 19.50, 19.60, 0.80, 19.00, 28.00, 42, "GROC", 'A', {29.95, 26.95}}});
    // The S cost 28.40, set against the last cost 26.00 of the diner's history, is the cost rise
    // that its last-margin order line prices from.
    AddItem(s, "100200", "BLACK PEPPER GROUND 5LB", "GR", "SPI", "SPICE", false,
            {{"EA", 28.40, 27.00, 26.50, 26.80, 0.60, 26.00, 39.00, 5, "GROC", 'A', {}}});
    AddItem(s, "100210", "KOSHER SALT 3LB", "GR", "SPI", "SPICE", false,
            {{"EA", 3.20, 3.00, 2.90, 2.95, 0.10, 2.80, 4.50, 3, "GROC", ' ', {}}});
    AddItem(s, "100300", "FLOUR ALL PURPOSE 50LB", "GR", "BAK", "BAKE", false,
            {{"EA", 18.00, 17.20, 17.00, 17.10, 1.50, 16.50, 24.00, 50, "GROC", 'B', {}}});
    AddItem(s, "100310", "SUGAR GRANULATED 50LB", "GR", "BAK", "BAKE", false,
            {{"EA", 26.00, 25.00, 24.60, 24.80, 1.50, 24.00, 34.00, 50, "GROC", 'B', {}}});
    // The CS unit feeds two prices: the BURG EAST contract, 52.00 / 0.80 = 65.00, and D00002's
    // cheese markup, (49.00 + 1.00) / 0.80 = 62.50. The EA unit's S cost 13.20 is below the
    // diner's last cost 13.50, so the diner's last price of 17.00 holds.
    AddItem(
        s, "200100", "CHEDDAR MILD 5LB LOAF", "DY", "CHE", "CHEES", false,
        {{"CS", 52.00, 50.00, 48.80, 49.00, 1.00, 48.00, 68.00, 20, "DAIRY", ' ', {69.95, 64.95}},
         {"EA", 13.20, 12.70, 12.40, 12.55, 0.25, 12.20, 17.50, 5, "DAIRY", 'A', {17.95, 16.50}}});
    AddItem(s, "200110", "MOZZARELLA SHRED 5LB", "DY", "CHE", "CHEES", false,
            {{"CS", 33.00, 31.80, 31.20, 31.50, 1.00, 30.90, 44.00, 20, "DAIRY", ' ', {44.95}}});
    AddItem(
        s, "200200", "MILK 2% GALLON", "DY", "MLK", "MILK", false,
        {{"CS", 14.40, 13.90, 13.60, 13.80, 0.60, 13.50, 19.00, 36, "DAIRY", 'A', {19.95, 17.95}}});
    AddItem(s, "200210", "HALF & HALF QUART", "DY", "MLK", "MILK", false,
            {{"CS", 18.00, 17.40, 17.00, 17.20, 0.40, 16.90, 24.00, 14, "DAIRY", ' ', {}}});
    AddItem(s, "200300", "BUTTER SOLID 36CT", "DY", "BTR", "BUTTR", false,
            {{"CS", 96.00, 93.00, 92.00, 92.50, 1.20, 91.00, 125.00, 36, "DAIRY", ' ', {}}});
    AddItem(s, "300100", "GROUND BEEF 80/20", "MT", "BEF", "BEEF", true,
            {{"LB", 3.10, 2.95, 2.90, 2.92, 0.05, 2.85, 4.20, 1, "MEAT", 'A', {}},
             {"CS", 3.05, 2.90, 2.85, 2.88, 0.05, 2.80, 4.10, 10, "MEAT", 'A', {}}});
    // The patty case named by the BURG fixed-price contract (38.50), the SP0002 special (41.50)
    // and B00001's history line (38.50, PC1).
    AddItem(s, "300110", "BURGER PATTY 4OZ", "MT", "BEF", "BEEF", false,
            {{"CS", 36.00, 34.50, 34.00, 34.20, 0.90, 33.50, 48.00, 10, "MEAT", 'A', {}}});
    AddItem(s, "300200", "CHICKEN BREAST BONELESS", "MT", "PLT", "POULT", true,
            {{"CS", 2.20, 2.10, 2.05, 2.08, 0.04, 2.00, 2.99, 40, "MEAT", 'A', {}}});
    AddItem(s, "300210", "CHICKEN WINGS JUMBO", "MT", "PLT", "POULT", true,
            {{"CS", 2.60, 2.45, 2.40, 2.42, 0.04, 2.35, 3.49, 40, "MEAT", 'A', {}}});
    // Three price levels. WH's market level 2 reads the second one, 49.00, for B00002.
    AddItem(s, "400100", "APPLES GALA 88CT", "PR", "FRT", "FRUIT", false,
            {{"CS",
              38.00,
              36.50,
              36.00,
              36.20,
              1.80,
              35.50,
              52.00,
              40,
              "PROD",
              'Q',
              {54.00, 49.00, 46.00}}});
    // The item of the used-up GROC purchase contract. The GROC produce markup then gives S cost
    // 22.00 x 1.20 = 26.40.
    AddItem(s, "400110", "BANANAS", "PR", "FRT", "FRUIT", false,
            {{"CS",
              22.00,
              21.00,
              20.60,
              20.80,
              1.50,
              20.00,
              31.00,
              40,
              "PROD",
              'Q',
              {31.00, 28.00, 26.00}}});
    // The level at index 2, 35.50, is D00003's price. The O cost 27.00 gives the diner 27.00 /
    // 0.72 = 37.50, before the 2.00 deal.
    AddItem(s, "400200", "ROMAINE HEARTS 48CT", "PR", "VEG", "VEGET", false,
            {{"CS",
              28.00,
              27.00,
              26.50,
              26.70,
              1.20,
              26.00,
              40.00,
              22,
              "PROD",
              ' ',
              {42.00, 38.00, 35.50, 33.00, 31.00}}});
    // Only two levels, so index 2 is empty for D00003. Its order falls to the Matrix: 18.20 / 0.72
    // = 25.2778, which rule Q rounds to 25.25.
    AddItem(
        s, "400210", "ONIONS YELLOW 50LB", "PR", "VEG", "VEGET", false,
        {{"CS", 19.00, 18.20, 18.00, 18.10, 1.60, 17.50, 27.00, 50, "PROD", 'Q', {27.50, 25.00}}});
    // The A cost 39.00 and rule B make the diner's price 39.00 x 1.35 = 52.65, rounded up to
    // 52.70.
    AddItem(s, "500100", "NAPKIN DINNER WHITE", "PA", "NAP", "DISPO", false,
            {{"CS", 42.00, 40.00, 39.00, 39.50, 2.00, 38.50, 58.00, 18, "PAPER", 'B', {}}});
    // The O cost 53.00 plus BURG EAST's 2.00 on item group CUP gives 55.00 for B00001.
    AddItem(s, "500110", "CUP FOAM 16OZ", "PA", "CUP", "DISPO", false,
            {{"CS", 55.00, 53.00, 52.00, 52.40, 2.50, 51.00, 76.00, 12, "PAPER", ' ', {}}});
    AddItem(s, "500200", "FOIL ROLL 18IN", "PA", "WRP", "DISPO", false,
            {{"EA", 24.00, 23.00, 22.60, 22.80, 0.70, 22.00, 33.00, 6, "PAPER", 'B', {}}});
    // The S cost 30.00 is the base of the diner's Matrix price by last price code IN: 30.00 / 0.70
    // = 42.86.
    AddItem(s, "600100", "DEGREASER 1GAL", "CH", "CLN", "CLEAN", false,
            {{"CS", 30.00, 28.80, 28.40, 28.50, 1.40, 28.00, 42.00, 36, "CHEM", ' ', {}}});
    // The S cost 45.00 / 0.65 = 69.23 for the diner, who reaches the Matrix because category CLEAN
    // is off last margin.
    AddItem(s, "600110", "SANITIZER QUAT 1GAL", "CH", "CLN", "CLEAN", false,
            {{"CS", 45.00, 43.50, 43.00, 43.20, 1.40, 42.50, 62.00, 36, "CHEM", ' ', {}}});

    // Product lines (paper and disposables are never priced by last margin)
    // and categories (nor is cleaning).
    auto productLine = [&](const char* code, const char* description, bool lastMargin) {
        CWhscode line;
        line.m_productLine = code;
        line.m_description = description;
        line.m_lastMargin = lastMargin;
        s.productLines.push_back(line);
    };
    productLine("GR", "GROCERY", true);
    productLine("DY", "DAIRY", true);
    productLine("MT", "MEAT AND POULTRY", true);
    productLine("PR", "PRODUCE", true);
    productLine("PA", "PAPER AND DISPOSABLES", false);
    productLine("CH", "CLEANING AND CHEMICALS", true);
    auto category = [&](const char* code, const char* description, bool lastMargin) {
        CCategory c;
        c.m_categoryCode = code;
        c.m_description = description;
        c.m_lastMargin = lastMargin;
        s.categories.push_back(c);
    };
    category("CANVG", "CANNED VEGETABLES", true);
    category("SPICE", "SPICES AND SEASONINGS", true);
    category("BAKE", "BAKING", true);
    category("CHEES", "CHEESE", true);
    category("MILK", "MILK AND CREAM", true);
    category("BUTTR", "BUTTER", true);
    category("BEEF", "BEEF", true);
    category("POULT", "POULTRY", true);
    category("FRUIT", "FRUIT", true);
    category("VEGET", "VEGETABLES", true);
    category("DISPO", "DISPOSABLES", true);
    // CLEAN is the only category kept off last margin, while its product line CH allows it. The
    // order line for 600110, which has a last sale, therefore turns on this category setting.
    category("CLEAN", "CLEANING", false);
}

// Last sales kept in the item history.
void Histories(SampleSet& s) {
    // One history record per call: the last price goes in slot 0 of m_histAmount, the last cost in
    // slot 1, with a count of one. The month and day are taken at noon local time.
    auto history = [&](const char* customer, const char* item, const char* unit, double price,
                       double cost, const char* method, int month, int day) {
        CVelocity v;
        v.m_customerNumber = customer;
        v.m_itemNumber = item;
        v.m_unit = unit;
        v.m_histAmount[0] = static_cast<float>(price);
        v.m_histAmount[1] = static_cast<float>(cost);
        v.m_histMethod = method;
        v.m_histCount[0] = 1;
        v.m_historyFlag = true;
        v.m_date1 = store::LocalSeconds(2025, month, day, 12, 0, 0);
        s.histories.push_back(v);
    };
    // The first three lines must match the lastSale values of the diner's order lines for 100200,
    // 200100 and 600110 (39.00/26.00, 17.00/13.50, 60.00/40.00), so that the history and the
    // expected prices agree.
    history("D00001", "100200", "EA", 39.00, 26.00, "ST", 2, 14);
    history("D00001", "200100", "EA", 17.00, 13.50, "ST", 3, 3);
    history("D00001", "600110", "CS", 60.00, 40.00, "ST", 1, 20);
    // B00001's patty sale under code PC1, the same code its contract order line expects.
    history("B00001", "300110", "CS", 38.50, 35.10, "PC1", 3, 10);
}

// ---- Customers ------------------------------------------------------------

CCustomer Customer(const char* number, const char* name, const char* chain, const char* group,
                   const char* priceCode, char flagSource, const char* city) {
    // Every customer gets state WI and the same first address line; only the arguments vary
    // between them.
    CCustomer c;
    c.m_customerNumber = number;
    c.m_custName = name;
    c.m_chainCode = chain;
    c.m_customerGroup = group;
    c.m_priceCode = priceCode;
    c.m_flagSource = flagSource;
    c.m_city = city;
    c.m_state = "WI";
    c.m_address[0] = "100 MAIN ST";
    return c;
}

void Customers(SampleSet& s) {
    // Price codes: RT retail (matrix column 1, market level 1: price level
    // 0), WH wholesale (column 2, price level 1), ST street and IN
    // institutional (columns 3 and 4, no market price).
    auto code = [&](const char* c, const char* description, int column, int level) {
        CPriceCode p;
        p.m_priceCode = c;
        p.m_description = description;
        p.m_matrixColumn = column;
        p.m_marketLevel = level;
        s.priceCodes.push_back(p);
    };
    // The four matrix columns match the four values of each row below. Market level N reads price
    // level N - 1, so WH's level 2 reads index 1, and level 0 offers no market price.
    code("RT", "RETAIL", 1, 1);
    code("WH", "WHOLESALE", 2, 2);
    code("ST", "STREET", 3, 0);
    code("IN", "INSTITUTIONAL", 4, 0);

    // The matrix: one row per matrix code, a cost letter, and for columns 1
    // to 4 a method letter (M margin, P markup, C amount) and a value.
    auto row = [&](const char* matrixCode, char costLetter, const char* methods,
                   std::vector<double> values) {
        // Values and method letters pair by index: value k takes letter k and is matrix column k +
        // 1. The methods string needs at least as many letters as there are values; every row
        // below gives four of each.
        CPricing r;
        r.m_matrixCode = matrixCode;
        r.m_costLetter = costLetter;
        for (size_t k = 0; k < values.size(); ++k) {
            r.m_methodLetter[k] = methods[k];
            r.m_value[k] = static_cast<float>(values[k]);
        }
        s.matrix.push_back(r);
    };
    // GROC column 1, a margin of 35 % on S, prices G00002's RT contract: 21.00 / 0.65 = 32.3077.
    row("GROC", 'S', "MMMP", {35, 28, 22, 18});
    // DAIRY column 4 uses method C, so its 1.50 is an amount, not a percentage.
    row("DAIRY", 'I', "MMMC", {30, 25, 20, 1.50});
    row("MEAT", 'S', "MMMM", {25, 20, 16, 12});
    row("PROD", 'O', "MMMM", {40, 33, 28, 24});
    // PAPER uses markups (P), so column 3 multiplies the A cost: 39.00 x 1.35. The margin rows
    // instead divide, as in 45.00 / 0.65 for CHEM.
    row("PAPER", 'A', "PPPP", {60, 45, 35, 30});
    row("CHEM", 'S', "MMMM", {45, 40, 35, 30});

    // Chains: Burger Barn restaurants, the school district, the grocers
    // (whose chain markup is 15 % on the I cost).
    auto chain = [&](const char* c, const char* name) {
        // The returned pointer stays valid only while s.chains does not reallocate. SmallSample
        // reserves room for 16 chains.
        CChain ch;
        ch.m_chainCode = c;
        ch.m_chainName = name;
        ch.m_chainCity = "MADISON";
        s.chains.push_back(ch);
        return &s.chains.back();
    };
    chain("BURG", "BURGER BARN");
    chain("SCHL", "LAKES SCHOOL DISTRICT");
    CChain* grocers = chain("GROC", "INDEPENDENT GROCERS CO-OP");
    grocers->m_markupOn = true;
    grocers->m_markupMethod = 'P';
    grocers->m_markupValue = 15;
    grocers->m_markupCost = 'I';

    // The order of this list matters: D00002 and D00003 are reached below by index 7 and 8.
    // D00004's code ZZ has no CPriceCode record.
    s.customers = {
        Customer("B00001", "BURGER BARN #101", "BURG", "EAST", "WH", 'R', "MADISON"),
        Customer("B00002", "BURGER BARN #214", "BURG", "WEST", "WH", 'R', "MIDDLETON"),
        Customer("S00001", "LINCOLN ELEMENTARY", "SCHL", "ELEM", "IN", 'Y', "MADISON"),
        Customer("S00002", "WASHINGTON HIGH", "SCHL", "HIGH", "IN", 'Y', "MADISON"),
        Customer("G00001", "CORNER GROCER", "GROC", "", "ST", 'N', "VERONA"),
        Customer("G00002", "VALLEY MARKET", "GROC", "", "ST", 'N', "OREGON"),
        Customer("D00001", "MAIN STREET DINER", "", "", "ST", 'N', "SUN PRAIRIE"),
        Customer("D00002", "CAFE LUMEN", "", "", "ST", 'N', "MADISON"),
        Customer("D00003", "FARM STAND PRODUCE", "", "", "ST", 'N', "MOUNT HOREB"),
        Customer("D00004", "HARBOR GRILL", "", "", "ZZ", 'R', "MADISON"),
    };
    // Cafe Lumen's own markup: a margin of 30 % on the O cost.
    CCustomer& cafe = s.customers[7];
    // Index 7 is D00002. Its margin of 30 % on the O cost applies to items with no more specific
    // rule, as beans at 28.55 show. Index 8, D00003, gets '2' in m_custCharB, the price column its
    // produce pricing reads.
    cafe.m_markupOn = true;
    cafe.m_markupMethod = 'M';
    cafe.m_markupValue = 30;
    cafe.m_markupCost = 'O';
    // The farm stand buys produce at its price column 2.
    s.customers[8].m_custCharB = '2';

    // Sequences of their own: the schools by the bid-price program, then the
    // Matrix; the farm stand by produce pricing, then Market Cost and Matrix;
    // the diner by contracts, specials, last margin and the Matrix.
    auto sequence = [&](const char* chainCode, const char* customer, const char* description) {
        // Every step starts at -1, so a sequence holds only the steps set after it. m_steps is the
        // highest step number given: 2, 3 and 5. Each sequence is keyed by either a chain code or
        // a customer number, with the other left empty.
        CPriceSeq q;
        q.m_chainCode = chainCode;
        q.m_customerNumber = customer;
        q.m_description = description;
        q.m_costPlus = q.m_lastMargin = q.m_marketCost = q.m_matrix = q.m_priceContract =
            q.m_purchaseContract = q.m_specialPrice = q.m_custom = -1;
        s.sequences.push_back(q);
        return &s.sequences.back();
    };
    // Applies to chain SCHL: the custom program first, then the Matrix.
    CPriceSeq* schools = sequence("SCHL", "", "SCHOOL BID PRICING");
    schools->m_custom = 1;
    schools->m_matrix = 2;
    schools->m_steps = 2;
    schools->m_customProgram = "DP_BIDPRI.P";
    // Applies to D00003 alone: its own custom program, then Market Cost, then the Matrix.
    CPriceSeq* farm = sequence("", "D00003", "PRODUCE PRICING");
    farm->m_custom = 1;
    farm->m_marketCost = 2;
    farm->m_matrix = 3;
    farm->m_steps = 3;
    farm->m_customProgram = "KA_PRICE.P";
    // The diner's steps put Price Contract before Purchase Contract, the reverse of the controls'
    // sequence. Cost Plus, Market Cost and the custom step are left out.
    CPriceSeq* diner = sequence("", "D00001", "DINER PRICING");
    diner->m_priceContract = 1;
    diner->m_purchaseContract = 2;
    diner->m_specialPrice = 3;
    diner->m_lastMargin = 4;
    diner->m_matrix = 5;
    diner->m_steps = 5;
}

// ---- What prices the customers --------------------------------------------

CWhsMarkup Markup(char method, double value, char costLetter) {
    // Sets only the method, value and cost letter. Pricing then sets the chain, group, customer or
    // category that each markup is for.
    CWhsMarkup m;
    m.m_methodLetter = method;
    m.m_markupValue = static_cast<float>(value);
    m.m_costLetter = costLetter;
    m.m_unitFlagClear = 1;
    m.m_date = -1;
    return m;
}

// The defaults are cost type I, cost letter S and a blank method. Each contract in Pricing
// overrides only what it needs.
CPriceContract Contract(const char* number, const char* item, const char* unit) {
    CPriceContract k;
    k.m_contractNumber = number;
    k.m_itemCode = item;
    k.m_unit = unit;
    k.m_costType = 'I';
    k.m_costLetter = 'S';
    k.m_methodLetter = ' ';
    k.m_startDate = -1;
    k.m_endDate = -1;
    return k;
}

// With isPrice true, the amount is the price itself. With false, it is a deal amount taken off a
// price, as the milk and romaine deals are.
CSpecial Special(const char* number, const char* item, const char* unit, bool isPrice,
                 double amount) {
    CSpecial sp;
    sp.m_specialNumber = number;
    sp.m_itemNumber = item;
    sp.m_unit = unit;
    sp.m_endTime = -1;
    sp.m_bSpecialPrice = isPrice;
    sp.m_specialAmount = static_cast<float>(amount);
    return sp;
}

void Pricing(SampleSet& s) {
    // Product line markups: the grocers' produce at 20 % on the S cost;
    // Burger Barn east's cups at the O cost plus 2.00; Cafe Lumen's cheese at
    // a margin of 20 % on the I cost.
    CWhsMarkup produce = Markup('P', 20, 'S');
    produce.m_chainCode = "GROC";
    produce.m_productLine = "PR";
    // Keyed by chain, customer group and item group together. B00002, in group WEST, does not get
    // it.
    CWhsMarkup cups = Markup('C', 2.00, 'O');
    cups.m_chainCode = "BURG";
    cups.m_customerGroup = "EAST";
    cups.m_groupCode = "CUP";
    // Keyed by customer D00002 and category CHEES rather than by a chain and product line: (49.00
    // + 1.00) / 0.80 = 62.50.
    CWhsMarkup cheese = Markup('M', 20, 'I');
    cheese.m_customerNumber = "D00002";
    cheese.m_categoryCode = "CHEES";
    s.markups = {produce, cups, cheese};

    // Price contracts: Burger Barn's patties at a fixed 38.50; its east
    // group's cheddar at a margin of 20 % on the S cost; #214's tomatoes at
    // the contract's own cost 23.00 plus 3.50; Valley Market's beans at the
    // retail matrix column.
    CPriceContract patties = Contract("BB-PATTY", "300110", "CS");
    patties.m_chainCode = "BURG";
    patties.m_bFixedPrice = 1;
    patties.m_fixedPrice = 38.50f;
    // The group key EAST narrows this chain contract to B00001. Method M with value 20 on the
    // default S cost gives 52.00 / 0.80 = 65.00.
    CPriceContract cheddar = Contract("BB-EAST-CHEDDAR", "200100", "CS");
    cheddar.m_chainCode = "BURG";
    cheddar.m_groupCode = "EAST";
    cheddar.m_methodLetter = 'M';
    cheddar.m_value = 20;
    CPriceContract tomatoes = Contract("BB214-TOMATO", "100100", "CS");
    tomatoes.m_customerNumber = "B00002";
    // Cost type C takes the contract's own costs: 23.00 + 3.50 = 26.50. B00002's 8 % quote of
    // 25.92 beats it because overriding contracts is on.
    tomatoes.m_costType = 'C';
    tomatoes.m_costLetter = ' ';
    tomatoes.m_methodLetter = 'C';
    tomatoes.m_value = 3.50f;
    tomatoes.m_cost = 23.00f;
    tomatoes.m_costI = 22.10f;
    tomatoes.m_costO = 22.60f;
    CPriceContract beans = Contract("VM-BEANS", "100110", "CS");
    beans.m_customerNumber = "G00002";
    // With a price code, the contract prices at that code's matrix column (RT, column 1) instead
    // of by a method of its own.
    beans.m_priceCode = "RT";
    s.contracts = {patties, cheddar, tomatoes, beans};

    // Purchase contracts: the diner holds 12 cases of tomatoes at 25.75; the
    // grocers' bananas are used up.
    auto purchase = [&](const char* number, const char* chain, const char* customer,
                        const char* item, double quantity, double price) {
        // Every purchase contract is for the CS unit.
        CPurchContract k;
        k.m_contractNumber = number;
        k.m_chainCode = chain;
        k.m_customerNumber = customer;
        k.m_itemCode = item;
        k.m_unit = "CS";
        k.m_remainingQuantity = static_cast<float>(quantity);
        k.m_contractPrice = static_cast<float>(price);
        s.purchaseContracts.push_back(k);
    };
    purchase("P0001", "", "D00001", "100100", 12, 25.75);
    // Quantity 0 leaves P0002 with nothing remaining. G00001's banana order therefore goes on to
    // the GROC produce markup.
    purchase("P0002", "GROC", "", "400110", 0, 21.00);

    // Specials: salt at 6.49 for everyone; a milk deal of 1.25 for all
    // customers; patties at 41.50 for the customers on SP0002's list (the
    // diner); a romaine deal of 2.00 for all but the grocers; napkins at
    // 18.00, restricted (never priced automatically).
    auto header = [&](const char* number, const char* description, bool all) {
        CSpecialHdr h;
        h.m_specialNumber = number;
        h.m_description = description;
        h.m_bAllCustomers = all;
        h.m_startTime = -1;
        h.m_endTime = -1;
        s.specialHeaders.push_back(h);
    };
    header("SP0001", "SPRING DAIRY DEAL", true);
    header("SP0002", "DINER PATTY SPECIAL", false);
    header("SP0003", "ROMAINE DEAL", true);
    auto listed = [&](const char* number, const char* customer, const char* chain, bool include) {
        CSpecialCust c;
        c.m_specialNumber = number;
        c.m_customerNumber = customer;
        c.m_chainCode = chain;
        c.m_bInclude = include;
        s.specialCustomers.push_back(c);
    };
    // One include entry for a customer and one exclude entry for a whole chain: SP0002 reaches
    // only D00001, and SP0003 reaches everyone but GROC.
    listed("SP0002", "D00001", "", true);
    listed("SP0003", "", "GROC", false);
    // An empty special number ties the special to no header; the salt special below is built the
    // same way.
    CSpecial napkins = Special("", "500100", "CS", true, 18.00);
    napkins.m_bRestricted = true;
    // Three prices (6.49, 41.50 and the napkins' 18.00) and two deal amounts. The diner's deals
    // come off its Matrix prices: 18.00 - 1.25 = 16.75 and 37.50 - 2.00 = 35.50.
    s.specials = {Special("", "100210", "EA", true, 6.49),
                  Special("SP0001", "200200", "CS", false, 1.25),
                  Special("SP0002", "300110", "CS", true, 41.50),
                  Special("SP0003", "400200", "CS", false, 2.00), napkins};

    // Quotes: the diner's mozzarella at 31.50; #214's tomatoes at 8 % over
    // the S cost.
    auto quote = [&](const char* customer, const char* item, char method, double value) {
        // Every quote is for the CS unit. Method F is a fixed price; P is a percentage over the S
        // cost, so 24.00 x 1.08 = 25.92.
        CManualPrice q;
        q.m_customerNumber = customer;
        q.m_itemNumber = item;
        q.m_unit = "CS";
        q.m_methodLetter = method;
        q.m_value = static_cast<float>(value);
        s.quotes.push_back(q);
    };
    quote("D00001", "200110", 'F', 31.50);
    quote("B00002", "100100", 'P', 8);

    // Burger Barn #101 buys mozzarella at deviated costs; the diner gets an
    // allowance of 0.75 on pepper.
    CDevCost dev;
    // B00001's mozzarella prices on these costs instead of the unit's: DAIRY column 2 gives 30.00
    // / 0.75 = 40.00.
    dev.m_customerNumber = "B00001";
    dev.m_itemNumber = "200110";
    dev.m_unit = "CS";
    dev.m_costI = 30.00f;
    dev.m_costO = 30.50f;
    dev.m_costS = 31.00f;
    dev.m_amount[0] = 1.00f;
    dev.m_amount[1] = 0.50f;
    dev.m_amount[2] = 0.25f;
    s.deviatedCosts = {dev};
    CAllowance allowance;
    allowance.m_customerNumber = "D00001";
    allowance.m_itemNumber = "100200";
    allowance.m_unit = "EA";
    // Taken off the diner's last-margin price for pepper: 42.60 - 0.75 = 41.85.
    allowance.m_amount = 0.75f;
    s.allowances = {allowance};
}

// ---- The order lines --------------------------------------------------------

void Orders(SampleSet& s) {
    // Comment lines that open the order list; the last one names the columns each line fills.
    s.ordersHeader =
        "# Sample order lines of the Holmvark Foodservice sample (data/sample), with the\n"
        "# price and method code each gets from DefaultPrice and how. Prices are those a\n"
        "# user with a cost level above 0 sees (tarvel profile set-level SALESREP): at\n"
        "# level 0 no quotes are offered. Codes are written without trailing blanks.\n"
        "#\n"
        "# customer | item | unit | last price | last cost | last price code | last margin |"
        " price | code | how\n";
    // Adds a line with its expected price, method code and explanation. The returned pointer lets
    // the caller set last-sale fields before the next line is added.
    auto order = [&](const char* customer, const char* item, const char* unit, double price,
                     const char* code, const char* how) {
        tool::OrderLine o;
        o.customer = customer;
        o.item = item;
        o.unit = unit;
        o.price = price;
        o.code = code;
        o.how = how;
        s.orders.push_back(o);
        return &s.orders.back();
    };
    // Sets a line's last price, last cost and last-margin flag. Lines not passed here keep
    // OrderLine's defaults.
    auto lastSale = [](tool::OrderLine* o, double price, double cost, bool lastMargin) {
        o->lastPrice = price;
        o->lastCost = cost;
        o->lastMargin = lastMargin;
    };

    // Burger Barn: purchase and price contracts, cost plus, market, matrix.
    order("B00002", "100100", "CS", 25.92, "MN",
          "quote: 8 % over the S cost 24.00 = 25.92 beats the price contract (own cost 23.00 + "
          "3.50 = 26.50), as contract prices may be overridden");
    // A chain contract at a fixed price. The diner, which has no chain, gets the same patty from
    // SP0002 instead.
    order("B00001", "300110", "CS", 38.50, "PC1", "chain BURG's price contract, fixed price");
    order("B00001", "200100", "CS", 65.00, "PC^",
          "price contract of group EAST in chain BURG: margin 20 % on the S cost, 52.00 / 0.80");
    // WH's market level 2 reads price level 1 of the CS unit, 26.95. No contract or markup names
    // this item for B00001.
    order("B00001", "100110", "CS", 26.95, "M1",
          "no contract, no markup; market level 2 of price code WH: price level 1");
    order("B00001", "200110", "CS", 40.00, "WH",
          "no market price at level 1; Matrix column 2 (WH) of DAIRY: margin 25 % on the "
          "deviated I cost 30.00, 30.00 / 0.75");
    order("B00001", "500110", "CS", 55.00, "FC",
          "product line markup of BURG group EAST on item group CUP: O cost 53.00 + 2.00");
    order("B00002", "400100", "CS", 49.00, "M1", "market level 2 of price code WH: price level 1");
    // Schools: the bid-price program.
    {
        // At weight 40, 2.12 x 40 = 84.80. Adding 1.90 / 40 = 0.0475 a pound gives 2.1675.
        tool::OrderLine* o =
            order("S00001", "300200", "CS", 2.1675, "CSTM",
                  "bid price by weight (the last-margin request reads the item): I cost 2.08 + "
                  "freight 0.04 = 2.12 a pound, x 40 lb = 84.80 above 60: 2.12 + 1.90 / 40");
        // Sets the last-margin flag with no last price or cost, which the line's explanation ties
        // to the last-margin request.
        lastSale(o, 0, 0, true);
    }
    order("S00002", "100300", "EA", 19.45, "CSTM",
          "bid price: I cost 17.10 + freight 1.50 = 18.60, up to 20: 18.60 + 0.85");
    order("S00001", "200200", "CS", 15.10, "CSTM",
          "bid price: I cost 13.80 + freight 0.60 = 14.40, up to 15: 14.40 + 0.70");
    // Grocers: cost plus.
    order("G00001", "400110", "CS", 26.40, "F%",
          "purchase contract used up; GROC's produce markup: S cost 22.00 x 1.20");
    order("G00002", "100100", "CS", 26.22, "FM",
          "GROC's chain markup: 15 % on the I cost with freight, (22.00 + 0.80) x 1.15");
    order("G00002", "100110", "CS", 32.31, "PCRT",
          "price contract at matrix column 1 (RT) of GROC: margin 35 % on the S cost 21.00, "
          "21.00 / 0.65 = 32.3077 to cents");
    // The diner: its own sequence.
    order("D00001", "100100", "CS", 25.75, "BT", "purchase contract P0001, 12 cases left");
    // D00001 belongs to no chain, so the BURG contract cannot reach it; the SP0002 list does.
    order("D00001", "300110", "CS", 41.50, "FP", "special SP0002 for the customers on its list");
    order("D00001", "100210", "EA", 6.49, "FP", "special price for everyone");
    order("D00001", "200200", "CS", 16.75, "FP",
          "deal SP0001 of 1.25, then the Matrix: column 3 (ST) of DAIRY, margin 20 % on the I "
          "cost with freight, (13.80 + 0.60) / 0.80 = 18.00; less the deal");
    order("D00001", "400200", "CS", 35.50, "FP",
          "deal SP0003 of 2.00 (all but the grocers), then the Matrix: column 3 (ST) of PROD, "
          "margin 28 % on the O cost, 27.00 / 0.72 = 37.50; less the deal");
    order("D00001", "500100", "CS", 52.70, "ST",
          "the napkin special is restricted; Matrix column 3 (ST) of PAPER: 35 % over the A "
          "cost 39.00 = 52.65, rounded up to the dime");
    {
        tool::OrderLine* o = order(
            "D00001", "100200", "EA", 41.85, "LMAL",
            "last margin: the cost rose from 26.00 to 28.40; the last margin (39.00 - 26.00) / "
            "39.00 = 33.33 % gives 28.40 / 0.6667 = 42.60; less the allowance 0.75");
        lastSale(o, 39.00, 26.00, true);
    }
    {
        tool::OrderLine* o = order("D00001", "200100", "EA", 17.00, "LM",
                                   "last margin: the cost fell from 13.50 to 13.20, so the last "
                                   "price holds");
        lastSale(o, 17.00, 13.50, true);
    }
    {
        tool::OrderLine* o = order("D00001", "600110", "CS", 69.23, "ST",
                                   "cleaning is never priced by last margin; Matrix column 3 "
                                   "(ST) of CHEM: 45.00 / 0.65 = 69.2308 to cents");
        lastSale(o, 60.00, 40.00, true);
    }
    {
        // Only the last price code is set here. The price therefore follows column 4 of CHEM
        // rather than column 3 of the customer's own ST.
        tool::OrderLine* o = order("D00001", "600100", "CS", 42.86, "IN",
                                   "Matrix by the last sale's price code IN (column 4 of CHEM): "
                                   "30.00 / 0.70 = 42.857 to cents");
        o->lastPriceCode = "IN";
    }
    order("D00001", "200110", "CS", 31.50, "MN", "the customer's quote, a fixed 31.50");
    // Independents.
    order("D00002", "200100", "CS", 62.50, "FM",
          "the cafe's product line markup on cheese: margin 20 % on the I cost with freight, "
          "(49.00 + 1.00) / 0.80");
    order("D00002", "100110", "CS", 28.55, "FM",
          "the cafe's own markup: margin 30 % on the O cost, 20.00 / 0.70 = 28.5714, to the "
          "nearest nickel");
    order("D00003", "400200", "CS", 35.50, "CSTM", "produce pricing: price column 2");
    order("D00003", "400210", "CS", 25.25, "ST",
          "no price at column 2, no market price; Matrix column 3 (ST) of PROD: margin 28 % on "
          "the O cost, 18.20 / 0.72 = 25.2778, to the nearest quarter");
    // D00004 is the only customer whose price code has no CPriceCode record, so level 0 applies:
    // 34.95.
    order("D00004", "100100", "CS", 34.95, "M0",
          "price code ZZ does not exist: the market price is price level 0");
}

}  // namespace

// Builds the tables first and the order lines last. Every expected price in Orders rests on
// numbers set by the earlier builders, so a change to any of them must be matched in Orders.
SampleSet SmallSample() {
    SampleSet s;
    // The builders hand out pointers to the records they add: room for all.
    s.chains.reserve(16);
    s.sequences.reserve(16);
    s.orders.reserve(64);
    Controls(s);
    Roundings(s);
    Items(s);
    Histories(s);
    Customers(s);
    Pricing(s);
    Orders(s);
    return s;
}

}  // namespace gendata
