// Helper process: makes `calls` GETs under one token through the token's window, as the routine's
// calls do, and prints how many were answered 200.
// Usage: pacer_probe <base url> <token> <calls> <calls a second>

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "api/http/HttpSettings.h"
#include "api/http/HttpTransport.h"
#include "api/http/TokenPacer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    namespace d = vtq::api::detail;
    const std::string base = argv[1], token = argv[2];
    const int calls = std::stoi(argv[3]);
    vtq::api::HttpSettings settings;
    settings.requestsPerSecond = std::stod(argv[4]);
    settings.maxRetries429 = 20;
    d::HttpRequest request;
    request.method = "GET";
    request.url = base + "/brands?offset=0&limit=1";
    request.headers = {"gumgaToken: " + token, "Accept: Application/json"};
    int ok = 0;
    for (int i = 0; i < calls; ++i) {
        const auto answer =
            d::enviarNaVez("gumgaToken\n" + token, request, settings, d::TokenPacer::Clock::time_point::max());
        ok += answer && answer->status == 200;
    }
    std::printf("ok=%d\n", ok);
    return 0;
}
