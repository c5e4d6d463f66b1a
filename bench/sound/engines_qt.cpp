/*
 * Plays one short clip in two ways through Qt. The first loads a QSoundEffect and pumps the
 * caller's event loop while it waits for a status change. The second keeps one QAudioSink pulling
 * from a ClipFeeder on a separate thread, so a restart only swaps the clip and rewinds the offset
 * under a mutex. Both constructors also return after a failure, which Ready() then reports.
 */
#include "bench/sound/engines_qt.h"

#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <cstring>

namespace sound_bench {

namespace {

// Runs the event loop until `done` holds or two seconds pass.
template <class Pred>
void SpinUntil(Pred done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

}  // namespace

SoundEffectEngine::SoundEffectEngine(const std::string& path) : effect_(std::make_unique<QSoundEffect>()) {
    effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    // Error ends the wait too, so a bad file does not cost the full two seconds.
    SpinUntil([this] {
        return effect_->status() == QSoundEffect::Ready || effect_->status() == QSoundEffect::Error;
    });
}

SoundEffectEngine::~SoundEffectEngine() = default;

void SoundEffectEngine::Play() { effect_->play(); }

void SoundEffectEngine::Stop() {
    effect_->stop();
    SpinUntil([this] { return !effect_->isPlaying(); });
}

bool SoundEffectEngine::Ready() const { return effect_->status() == QSoundEffect::Ready; }

void ClipFeeder::Restart(std::shared_ptr<const QByteArray> clip) {
    QMutexLocker lock(&mutex_);
    clip_ = std::move(clip);
    offset_ = 0;
}

qint64 ClipFeeder::readData(char* data, qint64 max) {
    QMutexLocker lock(&mutex_);
    qint64 n = 0;
    if (clip_) {
        n = std::min<qint64>(max, clip_->size() - offset_);
        std::memcpy(data, clip_->constData() + offset_, static_cast<size_t>(n));
        offset_ += n;
    }
    // With 300 bytes left and max 1000, 300 are copied, 700 zeroed and 1000 returned; a short read
    // could let the sink go idle.
    std::memset(data + n, 0, static_cast<size_t>(max - n));
    return max;
}

StreamEngine::StreamEngine(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return;
    // The fixture writes a plain 44-byte header; the benchmark needs no parser.
    clip_ = std::make_shared<const QByteArray>(f.readAll().mid(44));
    thread_.start();
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    context_ = new QObject;
    context_->moveToThread(&thread_);
    // The sink is created on the thread whose event loop serves it. Blocking settles sink_ and
    // ready_ before the constructor returns.
    QMetaObject::invokeMethod(
        context_,
        [this, format] {
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull()) return;
            sink_ = new QAudioSink(device, format);
            sink_->setBufferSize(22050 * 2 / 20);  // 50 ms: a restart is heard at once
            sink_->start(&feeder_);
            ready_ = sink_->state() != QAudio::StoppedState && sink_->error() == QAudio::NoError;
        },
        Qt::BlockingQueuedConnection);
}

StreamEngine::~StreamEngine() {
    // The thread never started if the file could not be opened, and a blocking call to it would
    // then hang.
    if (thread_.isRunning()) {
        QMetaObject::invokeMethod(
            context_,
            [this] {
                if (sink_) {
                    // The sink must go on its own thread, while that loop still runs and feeder_
                    // is alive.
                    sink_->stop();
                    delete sink_;
                }
                context_->deleteLater();
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
}

}  // namespace sound_bench
