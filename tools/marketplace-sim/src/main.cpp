// marketplace-sim: a stand-in for the marketplace hub's REST API, for tests, benchmarks and the
// demo. Loopback only; state lives in memory.

#include "SimServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

const char* kUsage =
    "usage: marketplace-sim --token T [--token T ...] [--port N] [--bind ADDR]\n"
    "                       [--https --cert FILE --key FILE] [--seed-demo] [--orders-without-gross]\n"
    "                       [--watch-stdin]\n"
    "  --port N       port to listen on; 0 (default) picks a free one\n"
    "  --bind ADDR    loopback address to listen on (default 127.0.0.1)\n"
    "  --token T      an accepted value of the gumgaToken header (repeatable, at least one)\n"
    "  --https        serve HTTPS with the certificate and key given\n"
    "  --seed-demo    start with a small catalogue and a few orders\n"
    "  --orders-without-gross\n"
    "                 order answers carry productGross/productNet but not the deprecated gross,\n"
    "                 after a reset too (a seed's \"orderShape\": {\"gross\": true} puts it back)\n"
    "  --watch-stdin  end when standard input closes (the parent went away)\n"
    "Prints \"listening on <port>\" once it accepts connections.\n";

bool isLoopbackAddress(const std::string& addr) {
    in_addr v4{};
    if (inet_pton(AF_INET, addr.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, addr.c_str(), &v6) == 1) return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

// Exit code 2 marks command-line errors, while runtime failures in main return 1.
int fail(const std::string& message) {
    std::cerr << "marketplace-sim: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vtq::sim::ServerOptions options;
    bool watchStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the following argument so it is not read again as an option; gives null
        // when the option is last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--port") {
            const char* v = value();
            if (!v) return fail("--port needs a value");
            char* end = nullptr;
            const long port = std::strtol(v, &end, 10);
            // Refuses an empty value, trailing characters ("80x"), negative numbers and anything
            // above 65535.
            if (*v == '\0' || *end != '\0' || port < 0 || port > 65535) return fail("bad port: " + std::string(v));
            options.port = static_cast<int>(port);
        } else if (arg == "--bind") {
            const char* v = value();
            if (!v) return fail("--bind needs a value");
            options.bind = v;
        } else if (arg == "--token") {
            const char* v = value();
            if (!v || !*v) return fail("--token needs a value");
            options.tokens.emplace_back(v);
        } else if (arg == "--https") {
            options.https = true;
        } else if (arg == "--cert") {
            const char* v = value();
            if (!v) return fail("--cert needs a file");
            options.certFile = v;
        } else if (arg == "--key") {
            const char* v = value();
            if (!v) return fail("--key needs a file");
            options.keyFile = v;
        } else if (arg == "--seed-demo") {
            options.seedDemo = true;
        } else if (arg == "--orders-without-gross") {
            options.ordersWithoutGross = true;
        } else if (arg == "--watch-stdin") {
            watchStdin = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return fail("unknown option " + arg);
        }
    }
    // These checks run after all options are parsed, so options may come in any order.
    if (!isLoopbackAddress(options.bind)) return fail("only loopback addresses may be bound: " + options.bind);
    if (options.tokens.empty()) return fail("at least one --token is required");
    if (options.https && (options.certFile.empty() || options.keyFile.empty()))
        return fail("--https needs --cert and --key");

    // Signals are taken by one thread; every other thread starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    // Must happen before any thread is started so that every thread inherits the mask; sigwait
    // below needs these signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a peer that has closed its socket returns an error instead
    // of ending the process.
    signal(SIGPIPE, SIG_IGN);

    try {
        // Left to the end of the process: the signal and stdin threads may still reach it.
        auto& server = *new vtq::sim::SimServer(options);
        // The socket is bound before the port is printed, so a reader of "listening on" can
        // connect at once. With --port 0 the printed value is the port actually chosen.
        const int port = server.bind();
        std::thread([&server, stopSignals] {
            int sig = 0;
            // The first of SIGTERM, SIGINT or SIGHUP asks the server to stop.
            sigwait(&stopSignals, &sig);
            server.stop();
        }).detach();
        if (watchStdin) {
            std::thread([&server] {
                char buf[256];
                for (;;) {
                    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
                    // EINTR is retried; end of input or any other read error ends the watch and
                    // stops the server.
                    if (n == 0 || (n < 0 && errno != EINTR)) break;
                }
                server.stop();
            }).detach();
        }
        std::printf("listening on %d\n", port);
        std::fflush(stdout);
        server.run();
    } catch (const std::exception& e) {
        // Failures while constructing, binding or running the server end the process with status
        // 1.
        std::cerr << "marketplace-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
