// The functions behind the tool's commands (one group per source file).
#ifndef TARVEL_TOOLS_COMMANDS_H
#define TARVEL_TOOLS_COMMANDS_H

#include "tools/Command.h"

namespace tool {

// TableCommands.cpp: maintenance of the data files.
int RunCreate(const Invocation& call);
int RunLoad(const Invocation& call);
int RunExport(const Invocation& call);
int RunDump(const Invocation& call);

// ParamCommands.cpp: the loaded system parameters and the user's profile.
int RunParams(const Invocation& call);
int RunProfileSetLevel(const Invocation& call);

// PriceCommands.cpp: order lines priced through DefaultPrice.
int RunPrice(const Invocation& call);
int RunOrders(const Invocation& call);

// InitCommand.cpp: a data folder with every table, loaded from the sample.
int RunInit(const Invocation& call);

// DialogCommands.cpp: the price selection dialog and the calculator.
int RunChangePrice(const Invocation& call);
int RunCalc(const Invocation& call);

// ServeCommand.cpp: the pricing service over HTTP (tools/serve/).
int RunServe(const Invocation& call);

// StoreCommands.cpp: moving tables between stores (files and PostgreSQL).
int RunCopyStore(const Invocation& call);

// PricebookCommand.cpp, ImpactCommand.cpp, AuditCommand.cpp: the pricing
// desk's reports.
int RunPricebook(const Invocation& call);
int RunImpact(const Invocation& call);
int RunAudit(const Invocation& call);

}  // namespace tool

#endif
