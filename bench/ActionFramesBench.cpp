// The frames each action of the windows sends, the whole program on virtual
// time against the factory unit of its family on a line paced at 9600 baud
// (the write paths of tests/app/WritePaths.h, and a Read and a Save of each
// window):
//
//   bench_action_frames [name filter, default all]
//   bench_action_frames --frames <name>   the requests of that one action
//
// Per action: the requests the unit took (every exchange's frame after its
// select), those of them that read who the unit is (the part byte, RAM 65,
// and the cells of the unit's serial number), and the virtual seconds the
// action took, from the menu item or the dialog's button to its end. The
// figures are the same on every machine and every run.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "WritePaths.h"

using namespace write_paths;

namespace {

// A read of who the unit is: its part byte, or the cells that hold its
// serial number (platforms 6 and 61, 7, and 8 with the M7310).
bool readsIdentity(const std::string& note) {
    for (const char* identity :
         {"read RAM 65 x", "read EEPROM 170 x", "read EEPROM 998 x", "read EEPROM 8166 x"})
        if (note.rfind(identity, 0) == 0) return true;
    return false;
}

struct Figures {
    int frames = 0;
    int identity = 0;
    double seconds = 0.0;
    int messages = 0;
    std::vector<std::string> requests;
};

Figures measure(const WritePath& path) {
    Sweep sweep(path);
    sweep.unit->setPaced(true);
    sweep.begin();
    sweep.device().frameLog().clear();
    const int shown = static_cast<int>(sweep.messages().size());
    const double start = sweep.unit->clock().monotonicSeconds();
    path.write(sweep);
    Figures f;
    f.seconds = sweep.unit->clock().monotonicSeconds() - start;
    f.requests = sweep.requests();
    for (const std::string& request : f.requests) {
        ++f.frames;
        if (readsIdentity(request)) ++f.identity;
    }
    f.messages = static_cast<int>(sweep.messages().size()) - shown;
    if (path.done) --f.messages;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--frames") {
        const Figures f = measure(writePath(argv[2]));
        for (const std::string& request : f.requests) std::printf("%s\n", request.c_str());
        return 0;
    }
    const std::string filter = argc > 1 ? argv[1] : "";
    std::printf("| Action | Frames | Identity frames | Virtual seconds |\n");
    std::printf("|---|---|---|---|\n");
    for (const auto paths : {writePaths(), readPaths()}) {
        for (const WritePath& path : paths) {
            if (std::string(path.name).find(filter) == std::string::npos) continue;
            const Figures f = measure(path);
            std::printf("| %s | %d | %d | %.2f |%s\n", path.name, f.frames, f.identity, f.seconds,
                        f.messages > 0 ? " (said something)" : "");
            std::fflush(stdout);
        }
    }
    return 0;
}
