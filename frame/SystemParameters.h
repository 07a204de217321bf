// Reading the system parameters (pricing/SystemParameters.h) from the
// installation's control table, and listing them.
#ifndef TARVEL_FRAME_SYSTEMPARAMETERS_H
#define TARVEL_FRAME_SYSTEMPARAMETERS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pricing/SystemParameters.h"

// Fills params from CONTROL.DB in the current directory (params.m_costLevel
// holds the user's level from the profile when this is called; the cost
// level setting of the installation may replace it). When the table cannot
// be opened, sets the installation defaults and leaves every other member as
// it was. Never fails; a missing or unreadable setting takes its default.
void ReadControlValues(pricing::SystemParameters& params);

// The margin base for a user of the given level who asks for the cost basis
// whose first letter is requested: 'S' for levels 0 and 1; 'I' only at level
// 3; 'O' for 'I' or 'O' otherwise; else 'S'.
char MarginBaseFor(int32_t costLevel, char requested);

// Every member of params as (name, value text), in the order of the
// structure, named as the parameter store has always named them
// ("g_costLevel", ...), for printing.
std::vector<std::pair<std::string, std::string>> SystemParameterList(
    const pricing::SystemParameters& params);

#endif
