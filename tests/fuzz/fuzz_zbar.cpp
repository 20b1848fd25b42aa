// libFuzzer entry for the ZTreeWin record reader: the input is the bytes read from
// "zbar.dat" (at most 1035 are read). A record that passes its checks must give strings
// that fit their limit and came from inside the record, and the poll must decide on it
// without failing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "view/quickview.h"

namespace {

// The code page as the native build sees it: byte for byte.
std::string SameBytes(const std::string& bytes) { return bytes; }

bool InsideRecord(const std::string& text, const uint8_t* data, size_t size) {
    if (text.empty()) return true;
    const std::string record(reinterpret_cast<const char*>(data), size < 4 ? 0 : size - 4);
    return record.find(text) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kZbarRecordMax) size = kZbarRecordMax;
    ZbarRecord record;
    if (ParseZbarRecord(data, size, &record, SameBytes) != ZBAR_RECORD_OK) return 0;
    for (const std::string* s : {&record.path, &record.second, &record.third}) {
        if (Utf16Length(*s) > kZbarStringUnits) std::abort();
        if (s->find('\0') != std::string::npos) std::abort();
    }
    if (!InsideRecord(record.path, data, size) || !InsideRecord(record.second, data, size)) std::abort();
    QuickViewState state;
    ConnectQuickView(&state);
    BeginPoll(&state);
    const PollDecision decision = DecideRecord(&state, record, (size & 1) != 0);
    if (decision.action == PollAction::ShowFile && !PathFits(decision.text)) std::abort();
    QuickViewStatusText(state.status, record.path, std::string());
    return 0;
}
