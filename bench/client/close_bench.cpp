// Times the client program's close (its settings and its queue file written) after a start-up
// over a library of tagged songs whose whole library was queued, on the disk of the folder.
//   client_close_bench [files] [folders] [runs] [folder]   (default 20000, 40, 7, /var/tmp)
// Each run starts the program afresh in this process, waits for its start-up, then times the
// close alone; the median and the worst run are printed.
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/client/bench_program.h"
#include "bench/support/scan_tree.h"
#include "client/main_window.h"
#include "client/program_block.h"
#include "common/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"

namespace {

void writeSettings(const std::string& root, int folders) {
    std::ofstream config(root + "sonpad2.kvc", std::ios::binary);
    config << "[SONPAD]\r\nPLAY HERE=YES\r\nAUTOLOAD SONG QUE=YES\r\nDIRECTORIES=" << folders
           << "\r\n";
    for (int f = 0; f < folders; ++f)
        config << "MP3 PATH" << f + 1 << "=" << kv::UpperCase(root) << "FOLDER" << f << "/\r\n";
}

void writeQueue(const std::string& root, int files) {
    std::ofstream queue(root + "songque.kvc", std::ios::binary);
    for (int i = 0; i < files; ++i)
        queue << "SONG" << i << ".MP3\r\n";
}

// One start-up and close; the close's milliseconds.
double timedClose(QApplication& app, const std::string& root, int* queued) {
    sonpad::ClientEnvironment env = client_bench::BenchEnvironment(root);
    sonpad::ProgramBlock program(env);
    sonpad::TaMain& main = *program.forms().aMain;
    program.Show();
    // The close from the event loop once the start-up is over, as a user's.
    double ms = 0;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (main.FirstShow)
            return;
        watch.stop();
        QTimer::singleShot(0, [&] {
            *queued = main.ListView1->topLevelItemCount();
            const auto start = std::chrono::steady_clock::now();
            main.close();
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
            if (main.isVisible())
                std::printf("the window did not close\n");
            app.quit();
        });
    });
    watch.start();
    app.exec();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 40;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const std::string base = argc > 4 ? argv[4] : "/var/tmp";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::QtDialogs dialogs;
    platform::setDialogs(&dialogs);

    std::string root = base + "/sonh-client-close-bench-XXXXXX";
    if (!::mkdtemp(root.data()))
        return 1;
    root += "/";
    std::printf("Generating %d tagged files in %d folders under %s ...\n", files, folders,
                root.c_str());
    bench::MakeSongTree(root, files, folders);
    std::vector<double> ms;
    int queued = 0;
    for (int run = 0; run < runs; ++run) {
        writeSettings(root, folders);
        writeQueue(root, files);
        ms.push_back(timedClose(app, root, &queued));
    }
    platform::setDialogs(nullptr);
    std::filesystem::remove_all(root);
    std::sort(ms.begin(), ms.end());
    std::printf("queue of %d rows, settings of %d folders\n", queued, folders);
    std::printf("close (settings and queue written): median %.2f ms, worst %.2f ms over %d runs\n",
                ms[ms.size() / 2], ms.back(), runs);
    return 0;
}
