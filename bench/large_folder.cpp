// The main window showing a folder of many files that another program deletes: how long the
// event loop goes unanswered and how the window's memory moves.
//
//   karvelin-bench-large-folder [FILES [WORK_FOLDER]]
//
// FILES defaults to 100000, WORK_FOLDER to a fresh folder under /tmp. Runs without a display
// (QT_QPA_PLATFORM=offscreen is set when none is given). Prints the time to list the folder,
// the longest gap between two 20 ms heartbeats while the folder is deleted and the window
// follows, and the resident memory before and after. Goal: a gap under 0.5 s, memory not
// growing.
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/main_window/frm_main.h"

namespace {

long ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6)) / 1024;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string work =
        argc > 2 ? argv[2] : QDir::temp().filePath("karvelin-bench-large-folder").toStdString();
    const std::string folder = work + "/many";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        const std::string name = folder + "/file" + std::to_string(i) + ".bin";
        ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0644));
    }

    QApplication app(argc, argv);
    karvelin::TFrmMain window;
    window.show();
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("LstSrc"));
    QElapsedTimer clock;
    clock.start();
    window.setSourceFolder(QString::fromStdString(folder));
    const bool listed = QTest::qWaitFor(
        [&] { return list->model()->rowCount(list->rootIndex()) == files; }, 600000);
    const qint64 listing = clock.elapsed();
    QTest::qWait(1000);
    const long before = ResidentMiB();

    qint64 last = clock.elapsed();
    qint64 worst = 0;
    QTimer heartbeat;
    heartbeat.setInterval(20);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        worst = std::max(worst, clock.elapsed() - last);
        last = clock.elapsed();
    });
    std::atomic<bool> removed = false;
    const qint64 start = clock.elapsed();
    last = start;
    heartbeat.start();
    std::thread remover([&] {
        std::filesystem::remove_all(folder);
        removed = true;
    });
    const bool followed = QTest::qWaitFor(
        [&] { return removed && list->model()->rowCount(list->rootIndex()) == 0; }, 600000);
    const qint64 following = clock.elapsed() - start;
    remover.join();
    QTest::qWait(2000);
    heartbeat.stop();
    std::printf("files %d, %s in %.2f s\n", files, listed ? "listed" : "NOT listed",
                listing / 1000.0);
    std::printf("%s in %.2f s, longest unanswered %.3f s\n",
                followed ? "deleted and followed" : "deleted, NOT followed", following / 1000.0,
                worst / 1000.0);
    std::printf("resident memory %ld MiB before, %ld MiB after\n", before, ResidentMiB());
    std::filesystem::remove_all(work);
    return listed && followed ? 0 : 1;
}
