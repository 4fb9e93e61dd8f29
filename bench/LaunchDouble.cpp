// The back-end double on its own, for the launch benchmark's reference round
// trips: serves the back end on loopback HTTPS with the same
// certificates the device's double presents, writes the root authority's PEM
// to the file named by the first argument, prints "port <n>" and serves until
// its standard input closes.
#include "sim/server/HttpsServer.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/BackendDoubleServer.h"
#include "sim/server/TestPki.h"

#include <cstdio>
#include <fstream>
#include <memory>

int main(int argc, char** argv) {
    using namespace kesto::sim;
    if (argc != 2) {
        std::fputs("usage: kesto_bench_double ROOT_PEM_FILE\n", stderr);
        return 2;
    }
    const auto& pki = TestPki::shared();
    std::ofstream(argv[1]) << pki.root->pem();
    auto backend = std::make_shared<BackendDouble>();
    HttpsServer server(pki.identity(pki.restLeaf));
    serveBackendDouble(server, backend);
    if (!server.start()) {
        std::fputs("kesto_bench_double: cannot listen on loopback\n", stderr);
        return 1;
    }
    std::printf("port %d\n", server.port());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    server.stop();
    return 0;
}
