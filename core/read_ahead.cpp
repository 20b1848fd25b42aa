#include "core/read_ahead.h"

#include <utility>

#include "core/bigalloc.h"
#include "core/decode_alone.h"
#include "platform/host.h"

CReadAhead::CReadAhead(DecodeAloneFunction decode, CanDecodeFunction canDecode, uint64_t memoryLimit)
    : decode_(decode != nullptr ? decode : DecodeFileAlone),
      canDecode_(canDecode != nullptr ? canDecode : CanDecodeAlone),
      limit_(memoryLimit) {}

CReadAhead::~CReadAhead() { Stop(); }

bool CReadAhead::Request(const std::string& path, uint64_t shownBytes) {
    FileType type = FT_UNSUPPORTED;
    if (FileTypeFromName(path, &type) < 0 || !canDecode_(type)) return false;
    HostFileFacts facts;
    if (!HostGetFileFacts(path, &facts) || (facts.attributes & 0x10) != 0) return false;
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) return false;
    // The same file, unchanged, already asked for: the work done or under way stands.
    if (state_ != IDLE && state_ != FAILED && job_.path == path && job_.size == facts.size &&
        job_.lastWrite == facts.lastWriteTime)
        return true;
    ++generation_;
    state_ = IDLE;
    if (shownBytes > limit_ / 2) return false;
    job_ = Job{path, type, facts.size, facts.lastWriteTime, shownBytes, generation_};
    state_ = PENDING;
    wake_.notify_all();
    return true;
}

bool CReadAhead::Take(const std::string& path, CDib& picture, ImageFacts& facts) {
    HostFileFacts now;
    const bool exists = HostGetFileFacts(path, &now);
    std::unique_lock<std::mutex> hold(lock_);
    if (state_ == IDLE || job_.path != path) return false;
    const uint64_t generation = generation_;
    // A file changed on disk since it was asked for is loaded as it is now.
    if (!exists || now.size != job_.size || now.lastWriteTime != job_.lastWrite) {
        ++generation_;
        state_ = IDLE;
        return false;
    }
    done_.wait(hold, [&] {
        return generation_ != generation || stopping_ || (state_ != PENDING && state_ != DECODING) ||
               (state_ == PENDING && !workerRunning_);
    });
    const bool ready = generation_ == generation && state_ == READY;
    if (generation_ == generation) {
        ++generation_;
        state_ = IDLE;
    }
    if (!ready) return false;
    picture.Swap(slot_);
    facts = std::move(facts_);
    facts_ = ImageFacts();
    return true;
}

void CReadAhead::GiveBack(CDib& picture) {
    std::lock_guard<std::mutex> hold(lock_);
    // Only a free slot takes it (while a decode runs the slot is empty, and its picture
    // comes back to it afterwards); a second block goes back to the allocator.
    if (slot_.Empty() && !stopping_ && state_ != READY) slot_.Swap(picture);
    picture.Free();
}

void CReadAhead::Drop() {
    std::lock_guard<std::mutex> hold(lock_);
    ++generation_;
    state_ = IDLE;
    facts_ = ImageFacts();
    done_.notify_all();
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
    const bool current = job.generation == generation_ && state_ == DECODING;
    if (current && result >= 0) {
        slot_.Swap(picture);
        facts_ = std::move(facts);
        state_ = READY;
    } else if (current) {
        state_ = FAILED;
    }
    if (slot_.Empty() && !stopping_) slot_.Swap(picture);
}

void CReadAhead::RunWorker() {
    std::unique_lock<std::mutex> hold(lock_);
    if (stopping_) return;
    workerRunning_ = true;
    for (;;) {
        wake_.wait(hold, [&] { return stopping_ || state_ == PENDING; });
        if (stopping_) break;
        const Job job = job_;
        state_ = DECODING;
        // The decode owns the spare block while it runs, outside the lock.
        CDib picture;
        picture.Swap(slot_);
        ImageFacts facts;
        hold.unlock();
        int result = DecodeJob(job, picture, facts);
        const bool tooLarge = result < 0 && !picture.Empty() && job.shownBytes + picture.blockSize > limit_;
        if (tooLarge) {
            // Give the memory back now, not when the next picture of another size comes.
            picture.Free();
            ReleaseSpareBlock();
        }
        hold.lock();
        StoreResult(job, result, picture, facts);
        done_.notify_all();
    }
    workerRunning_ = false;
    done_.notify_all();
}

void CReadAhead::Stop() {
    CDib held;
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
        ++generation_;
        state_ = IDLE;
        held.Swap(slot_);
        facts_ = ImageFacts();
        wake_.notify_all();
        done_.notify_all();
    }
}

const uint8_t* CReadAhead::SpareBlock() {
    std::lock_guard<std::mutex> hold(lock_);
    return state_ == READY ? nullptr : slot_.info;
}
