// What one decode runs over: the cursor over the file's bytes (or its open stream), the
// recovery point of readers and libraries that leave by a long jump, where the reader's
// messages go, and the state a reader keeps between its phases. The user's load runs in
// the one main context (over FileCursor; messages shown as the run mode shows them, load
// progress in the title). A decode apart from it makes a context of its own, which keeps
// its messages instead of showing them; any thread may run one.
#pragma once

#include <csetjmp>
#include <memory>
#include <string>

#include "core/filemem.h"

// A reader's own record of what its header phase learnt for its pixel phase. Each reader
// derives its kind; the context holds the one of the reader that ran last.
struct ReaderState {
    virtual ~ReaderState();
};

class DecodeContext {
    FileCursorState ownCursor;  // a context apart reads through its own

public:
    // A context of its own: its own cursor (empty), messages kept, no load progress.
    // `fileName` is the full path the kept file messages name.
    explicit DecodeContext(std::string fileName);
    DecodeContext(const DecodeContext&) = delete;
    DecodeContext& operator=(const DecodeContext&) = delete;

    // The user's load: reads FileCursor, shows its messages, shows the load progress.
    // Main thread only.
    static DecodeContext& Main();

    // False for the main context: messages are then kept, not shown, and nothing reads or
    // changes what belongs to the user's picture (the title, the frame table).
    bool Apart() const { return apart; }

    // A problem with the file being read (the text is followed by ": " and the file's path).
    void ReportFileError(const std::string& message);
    // An error that must be seen, as ShowMessage shows it.
    void ShowMessage(const std::string& message, const std::string& caption, unsigned flags);
    // The load progress in tenths (the main context's title; nothing apart).
    void ShowLoadProgress(int tenths) { progress(tenths); }
    // The same as a plain function, for code that takes a callback.
    void (*Progress() const)(int) { return progress; }
    // The first message a context apart kept: the text the user's load would have shown
    // in its box. Empty when none was kept.
    const std::string& FirstMessage() const { return firstMessage; }
    // The full path a context apart names in its file messages.
    const std::string& FileName() const { return fileName; }

    // The reader's state of kind T: the one kept, or a fresh one replacing a state of
    // another kind (its destructor ends what it held).
    template <typename T>
    T& State() {
        T* kept = dynamic_cast<T*>(state.get());
        if (kept != nullptr) return *kept;
        state.reset();
        auto made = std::make_unique<T>();
        kept = made.get();
        state = std::move(made);
        return *kept;
    }

    // The reader's state when it is of kind T, else null.
    template <typename T>
    T* Kept() {
        return dynamic_cast<T*>(state.get());
    }

    // Where a reader's long jump lands: the decode entry arms it around the phases.
    [[noreturn]] void JumpToRecovery() { longjmp(recovery, 1); }

    FileCursorState& cursor;
    jmp_buf recovery;

private:
    DecodeContext(FileCursorState& mainCursor, void (*mainProgress)(int));
    void Keep(const std::string& text);

    bool apart;
    std::string fileName;
    void (*progress)(int);
    std::string firstMessage;
    std::unique_ptr<ReaderState> state;
};
