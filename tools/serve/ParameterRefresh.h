// The library keeps what it read of some tables from one call to the next:
// the system parameters (CONTROL.DB) until they are reloaded, and the
// customer pricing context of the customer priced last (CUST.DB, PRICESEQ.DB,
// CHAIN.DB, WHSMRKUP.DB) until another customer is priced or the parameters
// are reloaded. A host that runs for a day would price from them after
// head office's update was loaded; the service reloads them when one of
// those tables changes.
#ifndef TARVEL_TOOLS_SERVE_PARAMETERREFRESH_H
#define TARVEL_TOOLS_SERVE_PARAMETERREFRESH_H

namespace serve {

// Calls ReloadSystemParameters when a file of those tables in the data folder
// (the current directory) was written, replaced, made or removed since the
// last call, and at the first call. Tables kept on a PostgreSQL
// server have no files to watch: their changes are not noticed here. Safe to
// call from any thread; the caller holds no lock the exports take.
void RefreshParametersIfChanged();

}  // namespace serve

#endif
