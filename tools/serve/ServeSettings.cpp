/*
 * Reads the serve command's options into ServeSettings, keeping the defaults already in settings
 * for options not given. It returns a usage error for the first problem it finds. Numbers are
 * checked against fixed ranges, and an address other than loopback is accepted only with a token
 * file.
 */
#include "tools/serve/ServeSettings.h"

#include <arpa/inet.h>

#include <charconv>

#include "tools/serve/BearerToken.h"

namespace serve {

namespace {

// A whole number option within [low, high]; false when given and not one.
template <typename Number>
bool NumberOption(const tool::Invocation& call, const char* name, Number low, Number high,
                  Number& value) {
    // An absent option leaves value at its default and counts as good.
    if (!call.Has(name)) return true;
    std::string text = call.Value(name);
    Number parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be a number in range. "80x" stops short of the end, "70000" is over
    // 65535 for --port, and "-1" does not parse into an unsigned option.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || parsed < low ||
        parsed > high)
        return false;
    value = static_cast<Number>(parsed);
    return true;
}

}  // namespace

bool IsLoopback(const std::string& address) {
    if (address == "localhost" || address == "::1") return true;
    in_addr v4{};
    return inet_pton(AF_INET, address.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

int ReadSettings(const tool::Invocation& call, ServeSettings& settings) {
    settings.address = call.Value("address", settings.address);
    if (settings.address.empty()) return tool::UsageError(call, "--address needs an address");
    // The chain stops at the first bad option, and one message gives every range.
    bool numbers = NumberOption(call, "port", 0, 65535, settings.port) &&
                   NumberOption(call, "threads", 1u, 256u, settings.threads) &&
                   NumberOption<std::size_t>(call, "max-body", 1024, std::size_t{1} << 30,
                                             settings.maxBodyBytes) &&
                   NumberOption<std::size_t>(call, "max-lines", 1, 1000000, settings.maxLines) &&
                   NumberOption(call, "timeout", 1u, 3600u, settings.timeoutSeconds);
    if (!numbers)
        return tool::UsageError(call,
                                "--port takes 0 to 65535, --threads 1 to 256, --max-body 1024 "
                                "to 1073741824, --max-lines 1 to 1000000, --timeout 1 to 3600");
    if (call.Has("token-file")) {
        std::string error;
        if (!ReadTokenFile(call.UserPath(call.Value("token-file")), settings.token, error))
            return tool::UsageError(call, error);
    } else if (!IsLoopback(settings.address)) {
        return tool::UsageError(call, "listening on " + settings.address +
                                          " needs --token-file (only loopback is served "
                                          "without a token)");
    }
    return tool::kExitOk;
}

}  // namespace serve
