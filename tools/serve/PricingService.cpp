#include "tools/serve/PricingService.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/desk/PriceBook.h"
#include "tools/serve/BearerToken.h"
#include "tools/serve/ErrorReply.h"
#include "tools/serve/Metrics.h"
#include "tools/serve/ParameterRefresh.h"
#include "tools/serve/Routes.h"
#include "tools/serve/SignalWatch.h"

namespace serve {

namespace {

using Clock = std::chrono::steady_clock;

// When the request the calling worker thread serves began (its headers read);
// a worker serves one request at a time, from the routing to the log line.
thread_local Clock::time_point t_requestStart{};

// Requests that pass no handler of ours get an error body too: an unknown
// path, a method a route does not take, a body over the limit, a request
// line or header that cannot be read.
void AnswerUnhandled(const httplib::Request& request, httplib::Response& response,
                     Metrics& metrics) {
    if (!response.body.empty()) return;
    FieldError error;
    if (response.status == 404 && RouteOf(request.path) != "other") {
        response.status = 405;
        error = {"method_not_allowed", "", request.method + " is not served at " + request.path};
    } else if (response.status == 404) {
        error = {"not_found", "", "no endpoint at this path"};
    } else if (response.status == 413) {
        error = {"too_large", "", "the request body is larger than the service accepts"};
    } else {
        error = {"bad_request", "", "the request cannot be read"};
    }
    Refuse(response, response.status, error, metrics);
}

void Configure(httplib::Server& server, const ServeSettings& settings, Metrics& metrics) {
    unsigned threads = settings.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_read_timeout(settings.timeoutSeconds, 0);
    server.set_write_timeout(settings.timeoutSeconds, 0);
    server.set_keep_alive_timeout(settings.idleSeconds);
    server.set_keep_alive_max_count(1000);
    server.set_payload_max_length(settings.maxBodyBytes);
    server.set_tcp_nodelay(true);

    server.set_pre_routing_handler([&settings, &metrics](const httplib::Request& request,
                                                         httplib::Response& response) {
        t_requestStart = Clock::now();
        if (settings.token.empty() || request.path == "/health" ||
            PresentsToken(request.get_header_value("Authorization"), settings.token))
            return httplib::Server::HandlerResponse::Unhandled;
        response.set_header("WWW-Authenticate", "Bearer");
        // The body is never read, so the connection cannot carry another request.
        response.set_header("Connection", "close");
        Refuse(response, 401, {"unauthorized", "", "a valid bearer token is required"}, metrics);
        return httplib::Server::HandlerResponse::Handled;
    });
    server.set_error_handler(
        [&metrics](const httplib::Request& request, httplib::Response& response) {
            AnswerUnhandled(request, response, metrics);
        });
    server.set_exception_handler([&metrics](const httplib::Request&, httplib::Response& response,
                                            std::exception_ptr) {
        Refuse(response, 500, {"internal", "", "the request failed inside the service"}, metrics);
    });
    server.set_logger(
        [&metrics](const httplib::Request& request, const httplib::Response& response) {
            double seconds = 0;
            if (t_requestStart != Clock::time_point{})
                seconds = std::chrono::duration<double>(Clock::now() - t_requestStart).count();
            t_requestStart = {};
            metrics.CountRequest(RouteOf(request.path), response.status, seconds);
        });
    AddRoutes(server, settings, metrics);
}

}  // namespace

int RunPricingService(const ServeSettings& settings) {
    // No person answers the service's questions: ValidatePrice's (in the
    // price book) answer No at once, and no dialog opens.
    desk::QuietQuestions();
    RefreshParametersIfChanged();
    Metrics metrics;
    httplib::Server server;
    Configure(server, settings, metrics);

    std::atomic<bool> ended{false};
    SignalWatch watch([&server, &ended] {
        // A signal that comes before the accept loop runs waits for it.
        while (!server.is_running() && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!ended) server.stop();
    });

    int port = settings.port;
    bool bound = port == 0 ? (port = server.bind_to_any_port(settings.address)) > 0
                           : server.bind_to_port(settings.address, port);
    if (!bound) {
        ended = true;
        std::fprintf(stderr, "tarvel: cannot listen on %s port %d\n", settings.address.c_str(),
                     settings.port);
        return tool::kExitUsage;
    }
    bool v6 = settings.address.find(':') != std::string::npos;
    std::printf("listening on http://%s%s%s:%d\n", v6 ? "[" : "", settings.address.c_str(),
                v6 ? "]" : "", port);
    std::fflush(stdout);
    server.listen_after_bind();
    ended = true;
    std::fprintf(stderr, "tarvel: serve stopped\n");
    return tool::kExitOk;
}

}  // namespace serve
