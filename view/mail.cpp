/*
 * Text handling behind the e-mail dialog: it splits the typed To field into names, rebuilds the
 * field after resolving, maps a send result code to a message and steps the attempt count kept in
 * a log file. Each function works on strings alone and shares no state with the others.
 */
#include "view/mail.h"

#include <cstdlib>

#include "base/text.h"

std::vector<std::string> SplitRecipientNames(const std::string& field) {
    std::vector<std::string> names;
    size_t start = 0;
    // Using `<=` lets the loop take the piece after the last separator, even an empty one, before
    // start passes the end: "a; b;" yields "a", "b" and an empty piece that is dropped.
    while (start <= field.size()) {
        size_t end = field.find_first_of(";\n", start);
        if (end == std::string::npos) end = field.size();
        std::string name = field.substr(start, end - start);
        const size_t first = name.find_first_not_of(" \t");
        name = first == std::string::npos ? std::string() : name.substr(first);
        while (!name.empty() && (name.back() == '\r')) name.pop_back();
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    // The separator goes only between names, so {"a", "b"} gives "a; b" with no trailing "; ".
    for (const std::string& name : names) text += (text.empty() ? "" : "; ") + name;
    return text;
}

}  // namespace

std::string JoinRecipientField(const std::vector<std::string>& resolved, const std::vector<std::string>& unresolved) {
    if (resolved.empty()) return Joined(unresolved);
    if (unresolved.empty()) return Joined(resolved);
    // Testing each list for empty first keeps a lone "; " from leading or trailing the result.
    return Joined(resolved) + "; " + Joined(unresolved);
}

std::string SendMailErrorText(unsigned long result, const std::string& attachment) {
    struct Row {
        unsigned long result;
        const char* text;
    };
    static const Row kRows[] = {
        {1, "The user canceled one of the dialog boxes. No message was sent. "},
        {2, "One or more unspecified errors occurred. No message was sent. "},
        {3, "There was no default logon, and the user failed to log on successfully when the logon dialog box was "
            "displayed. No message was sent. "},
        {5, "There was insufficient memory to proceed. No message was sent. "},
        {9, "There were too many file attachments. No message was sent. "},
        {10, "There were too many recipients. No message was sent."},
        {11, "The specified attachment <%s> was not found. No message was sent. "},
        {12, "The specified attachment <%s> could not be opened. No message was sent. "},
        {14, "A recipient did not appear in the address list. No message was sent."},
        {15, "The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC. No message was sent. "},
        {18, "The text in the message was too large. No message was sent. "},
        {21, "A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not set. "
             "No message was sent. "},
        {25, "One or more recipients were invalid or did not resolve to any address. "},
    };
    for (const Row& row : kRows)
        if (row.result == result) return FormatText(row.text, attachment.c_str());
    // Codes without a row, such as 0 or 4, get this generic text.
    return "Unknown error occurred. ";
}

std::string NextAttemptCount(const std::string& content, bool readable) {
    if (!readable) return "1";
    if (content.empty()) return content;
    // strtoll reads only the leading number, so "41\r\n" gives "42"; content that does not begin
    // with a number reads as 0 and gives "1".
    return std::to_string(std::strtoll(content.c_str(), nullptr, 10) + 1);
}
