#pragma once

#include "SoundAnalysis.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <memory>

// Analyses sound files on a worker thread and keeps the last few analyses, each for the
// file as it was (path, modification time and size): a file changed on disk is analysed
// again, one opened again is not.
class SoundAnalyser : public QObject {
    Q_OBJECT
public:
    static constexpr int Kept = 4;

    explicit SoundAnalyser(QObject* parent = nullptr);

    // The analysis of the file as it is now, when there is one; otherwise null, and the
    // analysis is started (once) and analysed() follows when it is done.
    std::shared_ptr<const SoundAnalysis> analysis(const QString& path);
    // How many analyses were started, for the tests of the cache.
    int started() const { return started_; }

signals:
    void analysed(const QString& path);

private:
    QHash<QString, std::shared_ptr<const SoundAnalysis>> kept_;
    QStringList order_; // keys, oldest first
    QSet<QString> running_;
    int started_ = 0;
};
