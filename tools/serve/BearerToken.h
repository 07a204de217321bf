// The shared secret a caller presents as "Authorization: Bearer TOKEN".
#ifndef TARVEL_TOOLS_SERVE_BEARERTOKEN_H
#define TARVEL_TOOLS_SERVE_BEARERTOKEN_H

#include <string>
#include <string_view>

namespace serve {

// Reads the token from its first line of path (blanks and the line end around
// it do not count). False, with error saying why, when the file cannot be
// read, is no regular file, is open to its group or to others (any of the
// mode bits 077), or holds no token or one with blanks or control characters.
bool ReadTokenFile(const std::string& path, std::string& token, std::string& error);

// Whether the value of an Authorization header presents token. The time taken
// depends on the length of what was presented, never on how much of it agrees
// with the token.
bool PresentsToken(std::string_view authorization, std::string_view token);

}  // namespace serve

#endif
