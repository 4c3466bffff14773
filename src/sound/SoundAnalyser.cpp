/*
 * Serves each file's analysis from a cache keyed by path, modification time and size, and starts
 * at most one worker per key at a time. The worker's result is kept under its key, the oldest keys
 * are dropped once there are more than Kept, and analysed() tells the caller to ask again.
 */
#include "SoundAnalyser.h"

#include "OffThread.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

QString FileKey(const QString& path) {
    const QFileInfo file(path);
    return file.absoluteFilePath() + QLatin1Char('|') +
           QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|') +
           QString::number(file.size());
}

} // namespace

SoundAnalyser::SoundAnalyser(QObject* parent) : QObject(parent) {}

std::shared_ptr<const SoundAnalysis> SoundAnalyser::analysis(const QString& path) {
    const QString key = FileKey(path);
    if (const auto kept = kept_.value(key))
        return kept;
    // A second request while the key's analysis runs gets null and starts nothing.
    if (running_.contains(key))
        return nullptr;
    running_.insert(key);
    ++started_;
    RunOffThread<SoundAnalysis>(
        this, [path] { return AnalyseSoundFile(path); },
        [this, key, path](SoundAnalysis result) {
            running_.remove(key);
            kept_.insert(key, std::make_shared<const SoundAnalysis>(std::move(result)));
            order_.append(key);
            while (order_.size() > Kept)
                kept_.remove(order_.takeFirst());
            emit analysed(path);
        });
    return nullptr;
}
