// The writers of a generated distributor's update files and order list.
#ifndef TARVEL_TOOLS_GENDATA_DISTRIBUTORTABLES_H
#define TARVEL_TOOLS_GENDATA_DISTRIBUTORTABLES_H

#include "tools/gen-data/DistributorModel.h"
#include "tools/gen-data/SampleSet.h"

namespace gendata {

// ITEM.DB and ITEMUNIT.DB.
void WriteItems(const DistributorModel& m, OutputFile& items, OutputFile& units);
// VELOCITY.DB: one line per item unit each customer has bought.
void WriteHistories(const DistributorModel& m, OutputFile& out);
// WHSCODE.DB and CATEGORY.DB.
void WriteProductLines(const DistributorModel& m, OutputFile& lines, OutputFile& categories);
// CHAIN.DB, CUST.DB and the PRICESEQ.DB sequences of some chains and customers.
void WriteParties(const DistributorModel& m, OutputFile& chains, OutputFile& customers,
                  OutputFile& sequences);
// PRICECD.DB and PRICING.DB.
void WritePriceCodes(const DistributorModel& m, OutputFile& codes, OutputFile& matrix);
// WHSMRKUP.DB.
void WriteMarkups(const DistributorModel& m, OutputFile& out);
// PCONT.DB and PRCHCONT.DB.
void WriteContracts(const DistributorModel& m, OutputFile& contracts, OutputFile& purchases);
// SPCLHDR.DB, SPCLCST.DB and SPECIAL.DB.
void WriteSpecials(const DistributorModel& m, OutputFile& headers, OutputFile& lists,
                   OutputFile& specials);
// MNPRICE.DB, DEVCOST.DB and ALLOW.DB.
void WriteCustomerItems(const DistributorModel& m, OutputFile& quotes, OutputFile& deviated,
                        OutputFile& allowances);
// The order list.
void WriteOrders(const DistributorModel& m, OutputFile& out);

}  // namespace gendata

#endif
