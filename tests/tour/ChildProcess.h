// Programs the tour starts: each dies with the test process (a test killed by its time-out
// leaves no X server, window manager or panel behind), and each short tool run is bounded in
// time and in the output kept.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tour {

// Makes `process` end with the test process, whatever ends it.
void DieWithTheTest(QProcess& process);

struct ToolRun {
    bool finished = false;  // within the time allowed, on its own
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool Succeeded() const { return finished && exitCode == 0; }
    // What to print when the run failed.
    QString Describe() const;
};

// Runs `program` to its end (at most `milliseconds`; killed after that) and keeps at most
// 64 MiB of each output.
ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment, int milliseconds);

}  // namespace tour
