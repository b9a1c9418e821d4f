// The simulator over HTTPS, with a certificate made for the test run.

#include "SimApi.h"

#include <gtest/gtest.h>

using namespace simtest;
using vtq::sim::Simulator;

TEST(SimHttps, ServesTheApiAndItsControlsOverTls) {
    const auto cert = vtq::sim::generateCertificate(VTQ_SIM_CERT_DIR);
    vtq::sim::Options options;
    options.https = true;
    options.certFile = cert.certFile;
    options.keyFile = cert.keyFile;
    Simulator sim(options);
    EXPECT_EQ(sim.httpsBaseUrl(), "https://127.0.0.1:" + std::to_string(sim.port()) + "/v2");
    EXPECT_EQ(sim.baseUrl(), sim.httpsBaseUrl());
    sim.seed(Json::parse(R"({"brands": [{"id": 3, "name": "Café D'Ouro"}]})"));

    httplib::SSLClient trusting("127.0.0.1", sim.port());
    trusting.set_ca_cert_path(cert.certFile.c_str());
    trusting.enable_server_certificate_verification(true);
    const auto r = trusting.Get("/v2/brands?offset=0&limit=100", {{"gumgaToken", sim.token()}});
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(body(r)["content"][0]["name"], "Café D'Ouro");
    EXPECT_EQ(sim.journal("GetBrands").size(), 1u);

    // without our certificate as a trust anchor the peer is refused
    httplib::SSLClient untrusting("127.0.0.1", sim.port());
    untrusting.enable_server_certificate_verification(true);
    const auto refused = untrusting.Get("/v2/brands", {{"gumgaToken", sim.token()}});
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);

    // plain HTTP on the TLS port gets no answer
    httplib::Client plain("127.0.0.1", sim.port());
    plain.set_read_timeout(2);
    EXPECT_FALSE(plain.Get("/v2/brands", {{"gumgaToken", sim.token()}}));
    EXPECT_THROW(Simulator().httpsBaseUrl(), std::runtime_error);
}
