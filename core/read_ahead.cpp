#include "core/read_ahead.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "core/bigalloc.h"
#include "core/decode_alone.h"
#include "platform/host.h"

struct CReadAhead::Job {
    std::string path;
    FileType type = FT_UNSUPPORTED;
    uint64_t size = 0;
    uint64_t lastWrite = 0;
    uint64_t shownBytes = 0;
    uint64_t generation = 0;
};

// IDLE: nothing asked; PENDING: asked, the worker has not begun; DECODING: the worker
// runs it; READY: the picture waits in `slot`; FAILED: the read or decode failed.
enum ReadAheadState { IDLE, PENDING, DECODING, READY, FAILED };

struct CReadAhead::Shared {
    std::mutex lock;
    std::condition_variable wake;  // the worker waits for a job or Stop
    std::condition_variable done;  // Take waits for the job's end
    ReadAheadState state = IDLE;
    Job job;
    // Every request, drop and take makes a new one: a decode that ends under another
    // generation than its job's is discarded.
    uint64_t generation = 0;
    bool workerRunning = false;  // RunWorker runs, or its thread is starting
    bool decoding = false;       // a decode runs outside the lock
    bool stopping = false;
    CDib slot;  // the picture read ahead (READY), or the spare block for the next decode
    ImageFacts facts;

    // Forgets the job (the lock held).
    void Forget() {
        ++generation;
        state = IDLE;
        facts = ImageFacts();
    }
};

CReadAhead::CReadAhead(DecodeAloneFunction decode, CanDecodeFunction canDecode, uint64_t memoryLimit)
    : decode_(decode != nullptr ? decode : DecodeFileAlone),
      canDecode_(canDecode != nullptr ? canDecode : CanDecodeAlone),
      limit_(memoryLimit),
      s_(new Shared) {}

CReadAhead::~CReadAhead() { Stop(); }

bool CReadAhead::Request(const std::string& path, uint64_t shownBytes) {
    FileType type = FT_UNSUPPORTED;
    if (FileTypeFromName(path, &type) < 0 || !canDecode_(type)) return false;
    HostFileFacts facts;
    if (!HostGetFileFacts(path, &facts) || (facts.attributes & 0x10) != 0) return false;
    std::lock_guard<std::mutex> hold(s_->lock);
    if (s_->stopping) return false;
    // The same file, unchanged, already asked for: the work done or under way stands.
    const Job& job = s_->job;
    if ((s_->state == PENDING || s_->state == DECODING || s_->state == READY) && job.path == path &&
        job.size == facts.size && job.lastWrite == facts.lastWriteTime)
        return true;
    s_->Forget();
    if (shownBytes > limit_ / 2) return false;
    s_->job = Job{path, type, facts.size, facts.lastWriteTime, shownBytes, s_->generation};
    s_->state = PENDING;
    s_->wake.notify_all();
    return true;
}

bool CReadAhead::Take(const std::string& path, CDib& picture, ImageFacts& facts) {
    HostFileFacts now;
    const bool exists = HostGetFileFacts(path, &now);
    std::unique_lock<std::mutex> hold(s_->lock);
    Shared& s = *s_;
    if (s.state == IDLE || s.job.path != path) return false;
    // A file changed on disk since it was asked for is loaded as it is now.
    if (!exists || now.size != s.job.size || now.lastWriteTime != s.job.lastWrite) {
        s.Forget();
        return false;
    }
    const uint64_t generation = s.generation;
    s.done.wait(hold, [&] {
        return s.generation != generation || s.stopping || (s.state != PENDING && s.state != DECODING) ||
               (s.state == PENDING && !s.workerRunning);
    });
    const bool ready = s.generation == generation && s.state == READY;
    if (ready) {
        picture.Swap(s.slot);
        facts = std::move(s.facts);
    }
    if (s.generation == generation) s.Forget();
    return ready;
}

void CReadAhead::GiveBack(CDib& picture) {
    std::lock_guard<std::mutex> hold(s_->lock);
    // Only a free slot takes it (while a decode runs the slot is empty, and the decode's
    // picture comes back to it afterwards); another block goes back to the allocator.
    if (s_->slot.Empty() && !s_->stopping && s_->state != DECODING) s_->slot.Swap(picture);
    picture.Free();
}

void CReadAhead::Drop() {
    std::lock_guard<std::mutex> hold(s_->lock);
    s_->Forget();
    s_->done.notify_all();
}

void CReadAhead::DropAndWait() {
    std::unique_lock<std::mutex> hold(s_->lock);
    s_->Forget();
    s_->done.notify_all();
    s_->done.wait(hold, [&] { return !s_->decoding; });
}

int CReadAhead::DecodeJob(const Job& job, CDib& picture, ImageFacts& facts) {
    // Nothing may leave the worker's loop: a failure ahead only means the step loads the
    // file itself, with the usual message.
    try {
        const int result = decode_(job.path, job.type, picture, facts, nullptr);
        if (result < 0) return result;
        // Both pictures must fit the limit; the expectation was the shown picture's size.
        if (job.shownBytes + picture.blockSize > limit_) return -1;
        return result;
    } catch (...) {
        return -1;
    }
}

void CReadAhead::StoreResult(const Job& job, int result, CDib& picture, ImageFacts& facts) {
    Shared& s = *s_;
    const bool current = job.generation == s.generation && s.state == DECODING;
    if (current && result >= 0) {
        s.slot.Swap(picture);
        s.facts = std::move(facts);
        s.state = READY;
    } else if (current) {
        s.state = FAILED;
    }
    // The block not kept as the result is the next decode's picture.
    if (s.slot.Empty() && !s.stopping) s.slot.Swap(picture);
}

void CReadAhead::ExpectWorker() {
    std::lock_guard<std::mutex> hold(s_->lock);
    if (!s_->stopping) s_->workerRunning = true;
}

void CReadAhead::RunWorker() {
    std::unique_lock<std::mutex> hold(s_->lock);
    Shared& s = *s_;
    if (s.stopping) return;
    s.workerRunning = true;
    for (;;) {
        s.wake.wait(hold, [&] { return s.stopping || s.state == PENDING; });
        if (s.stopping) break;
        const Job job = s.job;
        s.state = DECODING;
        // The decode owns the spare block while it runs, outside the lock.
        CDib picture;
        picture.Swap(s.slot);
        ImageFacts facts;
        s.decoding = true;
        hold.unlock();
        const int result = DecodeJob(job, picture, facts);
        if (result < 0 && !picture.Empty() && job.shownBytes + picture.blockSize > limit_) {
            // Too large to keep: the memory goes back now, not when another picture comes.
            picture.Free();
            ReleaseSpareBlock();
        }
        hold.lock();
        s.decoding = false;
        StoreResult(job, result, picture, facts);
        s.done.notify_all();
        // A picture neither kept nor spare is freed here, under the lock, before the wait.
    }
    s.workerRunning = false;
    s.done.notify_all();
}

void CReadAhead::Stop() {
    CDib held;
    std::lock_guard<std::mutex> hold(s_->lock);
    s_->stopping = true;
    s_->Forget();
    held.Swap(s_->slot);
    s_->wake.notify_all();
    s_->done.notify_all();
}

const uint8_t* CReadAhead::SpareBlock() {
    std::lock_guard<std::mutex> hold(s_->lock);
    return s_->state == READY ? nullptr : s_->slot.info;
}
