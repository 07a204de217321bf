/*
 * Reads a bearer token from a file and checks an Authorization header value against it.
 * ReadTokenFile accepts only a regular file closed to group and others, keeps its first line
 * trimmed of blanks, and refuses a token holding blanks or control characters. PresentsToken
 * matches the scheme without regard to case, then compares the trimmed rest with the token. Trim
 * serves both, so blanks around the token never count on either side.
 */
#include "tools/serve/BearerToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace serve {

namespace {

// The file is read with a single read of at most this many bytes; anything past them is ignored.
constexpr std::size_t kMaxTokenFileBytes = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

bool ReadTokenFile(const std::string& path, std::string& token, std::string& error) {
    // O_NONBLOCK keeps open from waiting on a FIFO, which fstat then refuses as no regular file.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open token file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "token file " + path + " is no regular file";
    } else if ((st.st_mode & 077) != 0) {
        error = "token file " + path + " may be read or written by others (chmod 600 it)";
    } else {
        char buffer[kMaxTokenFileBytes];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0)
            error = "cannot read token file " + path + ": " + std::strerror(errno);
        else
            text.assign(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    if (!error.empty()) return false;

    std::string_view line = text;
    // With no newline, find gives npos and substr keeps the whole text.
    line = line.substr(0, line.find('\n'));
    line = Trim(line);
    if (line.empty()) {
        error = "token file " + path + " holds no token";
        return false;
    }
    for (char c : line) {
        unsigned char byte = static_cast<unsigned char>(c);
        // Trim only removed blanks at the ends; inside the line, a space, tab or any other control
        // byte is still refused.
        if (byte <= 0x20 || byte == 0x7F) {
            error = "token in " + path + " holds blanks or control characters";
            return false;
        }
    }
    token.assign(line);
    return true;
}

bool PresentsToken(std::string_view authorization, std::string_view token) {
    constexpr std::string_view kScheme = "Bearer ";
    // The empty-token check also guards the modulo by token.size() below.
    if (token.empty() || authorization.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(authorization[i])) !=
            std::tolower(static_cast<unsigned char>(kScheme[i])))
            return false;
    // For example, "bearer  abc " presents "abc": the scheme matches in any case, and the extra
    // blanks are trimmed.
    std::string_view presented = Trim(authorization.substr(kScheme.size()));
    // Every byte presented is compared, against the token read cyclically, so
    // that neither a matching prefix nor the token's length shows in the time.
    unsigned char differ = presented.size() == token.size() ? 0 : 1;
    for (std::size_t i = 0; i < presented.size(); ++i)
        differ |= static_cast<unsigned char>(presented[i] ^ token[i % token.size()]);
    return differ == 0;
}

}  // namespace serve
