// What a benchmark's figures were measured on: the processor and how busy the machine was.
//
// Times by the clock grow with the machine's load (another process holds the core); a
// benchmark prints the load average before and after its run so that each clock figure
// comes with the load it was measured under. CPU times do not grow with it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <thread>

namespace vorane::bench {

// "2 cores (nproc), AMD EPYC"
inline QString machine()
{
    QString model = QStringLiteral("unknown processor");
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly))
        for (const QByteArray &line : cpuinfo.readAll().split('\n'))
            if (line.startsWith("model name")) {
                model = QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
    return QStringLiteral("%1 cores (nproc), %2").arg(std::thread::hardware_concurrency()).arg(model);
}

// The 1-minute load average, from /proc/loadavg; -1 when it cannot be read.
inline double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = file.readAll().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

// "Machine: 2 cores (nproc), AMD EPYC; 1-minute load average 0.41 before the run."
inline void printMachine(const char *when)
{
    std::printf("Machine: %s; 1-minute load average %.2f %s.\n", qPrintable(machine()), loadAverage(), when);
    std::fflush(stdout);
}

} // namespace vorane::bench
