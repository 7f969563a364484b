// gwhost: the reference host. Loads the staged plug-in, runs its lifecycle
// against the simulated service and prints every request it makes.
#include <iostream>
#include <string>
#include <vector>

#include "host/gwhost_options.h"
#include "host/gwhost_session.h"
#include "host/host_os.h"

int main(int argc, char **argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        gw::gwhost::Options options;
        std::string error;
        if (!gw::gwhost::parse_options(args, options, error)) {
            std::cerr << "gwhost: " << error << "\n" << gw::gwhost::usage();
            return 2;
        }
        if (options.help) {
            std::cout << gw::gwhost::usage();
            return 0;
        }
        int code = 0;
        {
            gw::gwhost::Session session(options, std::cout);
            code = session.run(std::cin);
        }
        std::cout.flush();
        gw::testing::end_process(code);
    } catch (const std::exception &e) {
        std::cerr << "gwhost: " << e.what() << "\n";
        return 1;
    }
}
