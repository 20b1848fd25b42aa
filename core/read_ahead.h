// Reading the next picture of a folder ahead: while the user looks at one picture, a
// worker thread reads and decodes the file the next step will show into a spare picture,
// so that the step only has to take it.
//
// The main thread asks for a path (Request) and later takes the picture (Take); the
// worker thread runs RunWorker until Stop. The object starts no thread itself: the
// program starts one the way its platform wants (a thread that reads files through the
// Win32 seam must be a Win32 thread), the tests start a std::thread.
//
// A picture is only ever taken for the very file it was read from: the path must be the
// one asked for, and the file's size and last-write time must still be those it had
// when it was asked for (a file rewritten meanwhile is loaded as it is now). Whatever
// goes wrong ahead says nothing: the step then loads the file as usual and gets the
// usual message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/dib.h"
#include "core/filetype.h"
#include "core/formats.h"

// The decode the worker runs (DecodeFileAlone's signature).
using DecodeAloneFunction = int (*)(const std::string& path, FileType type, CDib& picture, ImageFacts& facts,
                                    std::string* message);
// Whether a type can be decoded that way (CanDecodeAlone's signature).
using CanDecodeFunction = bool (*)(FileType type);

// The bound on the two pictures held at once (the one on the screen and the one read
// ahead): 512 MiB, room for two 24-bit pictures of about 89 million pixels each.
constexpr uint64_t kReadAheadMemoryLimit = uint64_t{512} << 20;

class CReadAhead {
public:
    // Null functions: DecodeFileAlone and CanDecodeAlone.
    explicit CReadAhead(DecodeAloneFunction decode = nullptr, CanDecodeFunction canDecode = nullptr,
                        uint64_t memoryLimit = kReadAheadMemoryLimit);
    virtual ~CReadAhead();
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    // Main thread: read `path` (a full path) ahead. `shownBytes` is the block of the
    // picture on the screen; the next picture is expected to be as large (photos of one
    // folder mostly are). False, with nothing asked, after Stop, when the type cannot
    // be decoded apart from the load, the file is missing, or the two pictures would
    // exceed the memory limit. An earlier request that was not taken is dropped.
    bool Request(const std::string& path, uint64_t shownBytes);
    // Main thread: the picture read ahead from `path`, swapped into `picture` (whose block
    // goes to the read-ahead as its spare) with its facts. Waits while it is still being
    // read or decoded. False, with `picture` and `facts` untouched, when `path` is not
    // the file asked for, the file changed on disk since, the read-ahead failed, or no
    // worker runs or is expected. A take of the file asked for ends the request, taken or not; a
    // take of another file leaves it as it was.
    bool Take(const std::string& path, CDib& picture, ImageFacts& facts);
    // Main thread: a picture block nothing else holds (the one a taken picture replaced),
    // kept for the next decode to reuse. `picture` is left empty.
    void GiveBack(CDib& picture);
    // Main thread: forgets what was asked (the folder's list changed); a decode under way
    // finishes and its picture is discarded.
    void Drop();
    // Main thread: Drop, then waits until no decode runs (before a setting a reader reads,
    // such as a background colour, is changed).
    void DropAndWait();

    // Main thread, before it starts the worker's thread: a take waits for a request the
    // worker has not begun yet even while the thread is still starting.
    void ExpectWorker();
    // Worker thread: decodes each request until Stop. Returns at once after Stop.
    void RunWorker();
    // Any thread: ends RunWorker (the caller then waits for its thread) and frees the
    // pictures held. Requests are refused from then on.
    void Stop();

    // For the tests: the block kept as the next decode's picture (null: none).
    const uint8_t* SpareBlock();

private:
    // The state the two threads share, with its lock (kept out of this header: the
    // program's Windows side includes it, and not every Windows tool chain has <mutex>).
    struct Shared;
    struct Job;
    // Worker: the decode of one job into `picture`, outside the lock; 0 or negative.
    int DecodeJob(const Job& job, CDib& picture, ImageFacts& facts);
    // Worker, holding the lock: what the decode of `job` leaves behind.
    void StoreResult(const Job& job, int result, CDib& picture, ImageFacts& facts);

    DecodeAloneFunction decode_;
    CanDecodeFunction canDecode_;
    uint64_t limit_;
    std::unique_ptr<Shared> s_;
};
