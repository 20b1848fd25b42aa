// "Send to eMail Recipient": the current file goes as an attachment through Simple MAPI,
// with the "Compose Note" dialog for the recipients, subject and note.
#include "shell/command_table.h"

#include <string>
#include <vector>

#include "base/appstate.h"
#include "base/ids.h"
#include "core/current_image.h"
#include "core/report.h"
#include "desktop/mapi.h"
#include "platform/host.h"
#include "shell/dialog_common.h"
#include "view/mail.h"

namespace {

// Control ids of the ComposeNote dialog, read with ItemText and written with SetText.
constexpr int kToField = 107, kSubjectField = 111, kNoteField = 112, kAttachmentField = 113;
constexpr int kSendButton = 101, kAddressButton = 105;
const char kProblemCaption[] = "Problem Sending EeMail";

// One entry of the recipient list. Both strings are UTF-8 because CopyRecipient fills them through
// FromAcp. Only entries of class MAPI_TO appear in the To field.
struct Recipient {
    std::string name;  // UTF-8
    std::string address;
    ULONG recipClass = MAPI_TO;
};

// One instance is shared by OnEmail, ComposeAndSend and the dialog, which finds it through
// DWLP_USER. Every MAPI call uses the session that logon sets. `opening` is true only while
// WM_INITDIALOG fills the fields, and `sent` tells ComposeAndSend that sendMail succeeded.
struct ComposeState {
    SimpleMapi mapi;
    LHANDLE session = 0;
    std::string attachment;  // in the system code page, as MAPI takes it
    std::vector<Recipient> recipients;
    bool noteEdited = false;
    bool opening = false;
    bool sent = false;
};

// Text in the system code page (MAPI's) and back.
std::string ToAcp(const std::string& utf8) {
    const WString wide = Widen(utf8);
    // With a length of -1 the count includes the terminating null. For "abc" this is 4, so the
    // string is sized 4 and then trimmed to 3. A failed conversion gives a single null, which is
    // trimmed to "".
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? static_cast<size_t>(bytes) : 1, '\0');
    if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &out[0], bytes, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}
std::string FromAcp(const char* text) {
    // A null pointer, such as a recipient with no address, becomes "". Narrowing through c_str
    // stops at the terminator that `units` counted.
    if (text == nullptr) return std::string();
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    WString wide(units > 0 ? static_cast<size_t>(units) : 1, 0);
    if (units > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], units);
    return Narrow(wide.c_str());
}

void Problem(HWND owner, const std::string& text, UINT icon) {
    MessageBoxA(owner, text.c_str(), kProblemCaption, MB_OK | icon);
}

// The recipients as MAPI takes them; the strings live in `store`.
std::vector<MapiRecipDesc> MapiRecipients(const std::vector<Recipient>& list, std::vector<std::string>& store) {
    // The reserve covers both pushes of every entry, so `store` never reallocates. The pointers
    // taken into its strings stay valid, but only while `store` lives.
    store.clear();
    store.reserve(list.size() * 2);
    std::vector<MapiRecipDesc> out(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        store.push_back(ToAcp(list[i].name));
        char* name = &store.back()[0];
        store.push_back(ToAcp(list[i].address));
        out[i].ulRecipClass = list[i].recipClass;
        out[i].lpszName = name;
        // The original UTF-8 address decides emptiness. An empty one is passed as null rather than
        // as an empty string.
        out[i].lpszAddress = list[i].address.empty() ? nullptr : &store.back()[0];
    }
    return out;
}

Recipient CopyRecipient(const MapiRecipDesc& from, ULONG recipClass) {
    Recipient r;
    // The strings are copied out because the caller frees the MAPI buffer right after this.
    r.name = FromAcp(from.lpszName);
    r.address = FromAcp(from.lpszAddress);
    r.recipClass = recipClass;
    return r;
}

std::vector<std::string> ToNames(const std::vector<Recipient>& list) {
    // Names of any other class, such as those the address book returns as copies, stay in the list
    // but are not shown.
    std::vector<std::string> names;
    for (const Recipient& r : list)
        if (r.recipClass == MAPI_TO) names.push_back(r.name);
    return names;
}

// Resolves the names of the To field that are not in the list yet and writes the field
// back: resolved names first, then those that did not resolve.
void ResolveToField(HWND dialog, ComposeState& state) {
    const std::string field = ItemText(dialog, kToField, 512);
    // An empty field leaves the list as it is.
    if (field.empty()) return;
    std::vector<std::string> unresolved;
    for (const std::string& name : SplitRecipientNames(field)) {
        bool known = false;
        // Names are matched exactly, so a name typed twice, or one already chosen, is not resolved
        // again.
        for (const Recipient& r : state.recipients) known = known || r.name == name;
        if (known) continue;
        std::string acp = ToAcp(name);
        lpMapiRecipDesc found = nullptr;
        // MAPI_DIALOG lets the mail client ask the user when a name is ambiguous.
        const ULONG result = state.mapi.resolveName(state.session, reinterpret_cast<ULONG_PTR>(dialog), &acp[0],
                                                    MAPI_DIALOG, 0, &found);
        if (result == SUCCESS_SUCCESS && found != nullptr) {
            state.recipients.push_back(CopyRecipient(*found, MAPI_TO));
        } else {
            unresolved.push_back(name);
        }
        // The buffer is freed whether or not resolving succeeded.
        if (found != nullptr) state.mapi.freeBuffer(found);
    }
    // Unresolved names get one box in all, not one per name. They stay in the field, after the
    // resolved ones.
    if (!unresolved.empty()) Problem(dialog, "Unresolved Names", MB_ICONINFORMATION);
    SetText(dialog, kToField, JoinRecipientField(ToNames(state.recipients), unresolved));
}

// One more attempt in the mail client's log file ([MAPI Client] LogFile, "mapicli.log").
void CountAttempt() {
    WCHAR name[MAX_PATH];
    // Without that profile entry the default name is used.
    GetProfileStringW(TEXT("MAPI Client"), TEXT("LogFile"), TEXT("mapicli.log"), name, MAX_PATH);
    std::string content;
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool readable = file != INVALID_HANDLE_VALUE;
    if (readable) {
        char bytes[32];
        DWORD read = 0;
        // At most 32 bytes are read, and they are handed as they are to NextAttemptCount.
        if (ReadFile(file, bytes, sizeof bytes, &read, nullptr)) content.assign(bytes, read);
        CloseHandle(file);
    }
    const std::string next = NextAttemptCount(content, readable);
    // When the file exists and the count would not change, it is left untouched.
    if (readable && next == content) return;
    // CREATE_ALWAYS truncates, so the file holds only the new count.
    file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, next.data(), static_cast<DWORD>(next.size()), &written, nullptr);
    CloseHandle(file);
}

void Send(HWND dialog, ComposeState& state) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The subject is read with a limit of 100 and the note with 4096.
    std::string subject = ToAcp(ItemText(dialog, kSubjectField, 100));
    // The hint the note opens with is never sent.
    std::string note = state.noteEdited ? ToAcp(ItemText(dialog, kNoteField, 4096)) : std::string();
    // Resolving first turns names typed into the To field into recipients before the message is
    // built.
    ResolveToField(dialog, state);
    // `store` owns the strings that `recipients` points at and must outlive the sendMail call.
    std::vector<std::string> store;
    std::vector<MapiRecipDesc> recipients = MapiRecipients(state.recipients, store);
    MapiFileDesc file = {};
    file.nPosition = 0xFFFFFFFF;
    file.lpszPathName = &state.attachment[0];
    MapiMessage message = {};
    message.lpszSubject = &subject[0];
    // An unedited note is an empty string, so the hint text is never sent.
    message.lpszNoteText = &note[0];
    message.nRecipCount = static_cast<ULONG>(recipients.size());
    message.lpRecips = recipients.empty() ? nullptr : recipients.data();
    message.nFileCount = 1;
    message.lpFiles = &file;
    const ULONG result = state.mapi.sendMail(state.session, reinterpret_cast<ULONG_PTR>(dialog), &message, 0, 0);
    // The attempt is counted whatever sendMail returned.
    CountAttempt();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    if (result == SUCCESS_SUCCESS) {
        state.sent = true;
        EndDialog(dialog, IDOK);
        return;
    }
    // On failure the dialog stays open, so the user can change recipients and send again.
    Problem(dialog, SendMailErrorText(result, FromAcp(state.attachment.c_str())), MB_ICONERROR);
}

void Address(HWND dialog, ComposeState& state) {
    // The address book opens with the current list, including names just resolved from the field.
    ResolveToField(dialog, state);
    std::vector<std::string> store;
    std::vector<MapiRecipDesc> list = MapiRecipients(state.recipients, store);
    ULONG count = 0;
    lpMapiRecipDesc chosen = nullptr;
    const ULONG result = state.mapi.address(state.session, reinterpret_cast<ULONG_PTR>(dialog), nullptr, 2, nullptr,
                                            static_cast<ULONG>(list.size()), list.empty() ? nullptr : list.data(), 0, 0,
                                            &count, &chosen);
    // Cancelling the address book is silent.
    if (result == MAPI_USER_ABORT) return;
    if (result != SUCCESS_SUCCESS) {
        Problem(dialog, "Address Book Fail", MB_ICONERROR);
        return;
    }
    if (count >= 1 && chosen != nullptr) {
        // The chosen list replaces the previous recipients as a whole, keeping the class the
        // client gave each.
        state.recipients.clear();
        for (ULONG i = 0; i < count; ++i) state.recipients.push_back(CopyRecipient(chosen[i], chosen[i].ulRecipClass));
        SetText(dialog, kToField, JoinRecipientField(ToNames(state.recipients), {}));
    }
    if (chosen != nullptr) state.mapi.freeBuffer(chosen);
}

INT_PTR ComposeMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find null here, which the check below handles.
    auto* state = reinterpret_cast<ComposeState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        state = reinterpret_cast<ComposeState*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // Filling the note raises a command from that control. The flag keeps that command from
        // being taken as the user's first edit.
        state->opening = true;
        SetText(dialog, kToField, "");
        SetText(dialog, kSubjectField, "An image from LUM");
        SetText(dialog, kNoteField, "Enter a description here (maximum 4000 characters).");
        SetText(dialog, kAttachmentField, FromAcp(state->attachment.c_str()));
        state->opening = false;
        SetFocus(GetDlgItem(dialog, kToField));
        // FALSE because focus has already been put on the To field.
        return FALSE;
    }
    if (message != WM_COMMAND || state == nullptr) return FALSE;
    switch (LOWORD(wParam)) {
        case kNoteField:
            // Any notification from the note counts, whatever its code. The first one after
            // opening clears the hint, and the command raised by clearing it finds noteEdited
            // already set.
            if (!state->noteEdited && !state->opening) {
                state->noteEdited = true;
                SetText(dialog, kNoteField, "");
            }
            return TRUE;
        case IDOK:
        // OK and the Send button both send. Only a successful send closes the dialog.
        case kSendButton: Send(dialog, *state); return TRUE;
        case kAddressButton: Address(dialog, *state); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
    }
}

INT_PTR CALLBACK ComposeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded([&] { return ComposeMessage(dialog, message, wParam, lParam); });
}

// Logs on, runs the dialog, logs off. False when the logon failed (after its box).
bool ComposeAndSend(HWND window, ComposeState& state) {
    HMENU menu = GetMenu(window);
    // Closing the program while the mail client logs on would pull the window from under it.
    if (menu != nullptr) EnableMenuItem(menu, IDM_EXIT, MF_BYCOMMAND | MF_GRAYED);
    // MAPI_LOGON_UI lets the client prompt for a profile, and MAPI_NEW_SESSION asks for a session
    // of its own.
    const ULONG logon = state.mapi.logon(reinterpret_cast<ULONG_PTR>(window), nullptr, nullptr,
                                         MAPI_LOGON_UI | MAPI_NEW_SESSION, 0, &state.session);
    if (menu != nullptr) EnableMenuItem(menu, IDM_EXIT, MF_BYCOMMAND | MF_ENABLED);
    if (logon != SUCCESS_SUCCESS) {
        Problem(window, "Login Fail", MB_ICONERROR);
        return false;
    }
    // The dialog's result is not used: `sent` carries the outcome.
    DialogBoxParamW(AppInstance, TEXT("ComposeNote"), window, ComposeProc, reinterpret_cast<LPARAM>(&state));
    if (state.sent) MessageBoxA(window, "eMail sent successfully.", "Email Client", MB_OK | MB_ICONINFORMATION);
    // Logoff follows every successful logon, whether or not mail was sent.
    state.mapi.logoff(state.session, reinterpret_cast<ULONG_PTR>(window), 0, 0);
    return true;
}

}  // namespace

LRESULT OnEmail(HWND window, int) {
    if (RunMode == RUN_QUICKVIEW) return 0;
    ComposeState state;
    // The file on disk goes, not the picture in memory.
    state.attachment = ToAcp(CurrentImage.fullPath);
    // The length is counted in system code page bytes, so a longer path is cut to MAX_PATH - 1
    // bytes.
    if (state.attachment.size() > MAX_PATH - 1) state.attachment.resize(MAX_PATH - 1);
    // When Simple MAPI cannot be loaded, or logon fails, this warning appears. After a failed
    // logon it follows the "Login Fail" box.
    if (LoadSimpleMapi(&state.mapi) && ComposeAndSend(window, state)) return 0;
    ShowWarning("Failed to send eMail", "Viewer", kMbOk | kMbIconWarning);
    return 0;
}
