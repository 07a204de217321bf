// What `tarvel params` shows: the eleven flag exports, as a host calls them,
// then every member of the loaded parameter store (g_...), by name, as text.
#ifndef TARVEL_TOOLS_PARAMS_H
#define TARVEL_TOOLS_PARAMS_H

#include <string>
#include <utility>
#include <vector>

namespace tool {

std::vector<std::pair<std::string, std::string>> LoadedParameters();

}  // namespace tool

#endif
