#pragma once
// Two of the ways of playing a short sound that the benchmark compares, both
// from Qt Multimedia, each reduced to what the game needs: open the engine,
// then start one clip again and again, cutting off the previous start.

#include <QAudioSink>
#include <QIODevice>
#include <QMutex>
#include <QThread>
#include <QUrl>
#include <memory>
#include <string>

class QSoundEffect;

namespace sound_bench {

// Qt Multimedia's own sound effect: restart is play().
class SoundEffectEngine {
public:
    explicit SoundEffectEngine(const std::string& path);  // waits until loaded
    ~SoundEffectEngine();
    void Play();
    void Stop();  // and wait until the effect says so
    bool Ready() const;

private:
    std::unique_ptr<QSoundEffect> effect_;
};

// Serves the current clip, then silence, so the stream never runs dry.
class ClipFeeder : public QIODevice {
public:
    ClipFeeder() { open(QIODevice::ReadOnly); }
    void Restart(std::shared_ptr<const QByteArray> clip);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 max) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QMutex mutex_;
    std::shared_ptr<const QByteArray> clip_;
    qint64 offset_ = 0;
};

// One QAudioSink kept open on its own thread and fed from memory.
class StreamEngine {
public:
    explicit StreamEngine(const std::string& path);  // waits until the stream runs
    ~StreamEngine();
    void Play() { feeder_.Restart(clip_); }
    bool Ready() const { return ready_; }

private:
    QThread thread_;
    ClipFeeder feeder_;
    QObject* context_ = nullptr;  // lives on thread_, to run work there
    QAudioSink* sink_ = nullptr;
    std::shared_ptr<const QByteArray> clip_;
    bool ready_ = false;
};

}  // namespace sound_bench
