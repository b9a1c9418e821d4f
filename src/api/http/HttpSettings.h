#pragma once
// Transport settings of the marketplace client. Defaults suit the hub; the installation's settings
// file may override them at start-up through setHttpSettings.

#include <QByteArray>
#include <QString>

#include <optional>

namespace vtq::api {

struct HttpSettings {
    int connectTimeoutMs = 10000;    // establishing the connection (TCP and TLS)
    int transferTimeoutMs = 60000;   // whole call, from connect to the last byte of the answer
    // The trusted authorities (PEM), as read once from the installation's CA file; none: the
    // system's store. Calls never read the file again.
    std::optional<QByteArray> caBundle;
    // Why the CA file is not trusted (missing, unreadable, not a regular file, or another user
    // could change it); when set, every call fails with it instead of falling back to the system's
    // store.
    QString caRecusado;
    // Longest answer body kept; a longer one fails the call. Far above the largest real answer
    // (the category tree). 0 or less: this default.
    long long maxBodyBytes = 64LL << 20;

    // The hub limits each token to 10 requests per second and answers 429 beyond it. Calls of all
    // threads that share a token keep to a window of this many calls a second (0 or less: none).
    double requestsPerSecond = 10;
    int maxRetries429 = 5;           // resends of a call answered 429
    int maxRetryWaitMs = 10000;      // cap on one Retry-After wait
    int defaultRetryWaitMs = 1000;   // wait when a 429 carries no usable Retry-After
    // On the user-interface thread (whose events are processed while it waits) the pacing and
    // 429 waits of one call stay within this; past it the call's 429 is its answer.
    int maxUiWaitMs = 3000;
};

// Takes effect for the calls that start afterwards, on every thread.
void setHttpSettings(const HttpSettings& settings);
HttpSettings httpSettings();

}  // namespace vtq::api
