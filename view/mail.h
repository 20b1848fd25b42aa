// The e-mail dialog's text work: the recipients typed into the To field, the field written
// back after the names were resolved, the texts of the mail system's errors and the count
// of attempts kept in the client's log file. No platform calls.
#pragma once

#include <string>
#include <vector>

// The names of the To field: split at ";" and line feeds, leading blanks (and tabs) of
// each name skipped, empty names and carriage returns dropped.
std::vector<std::string> SplitRecipientNames(const std::string& field);

// The To field after resolving: the resolved names joined by "; ", then "; " and the
// unresolved names (also joined by "; ") when there are any; only the unresolved names
// when nothing resolved.
std::string JoinRecipientField(const std::vector<std::string>& resolved, const std::vector<std::string>& unresolved);

// What a failed send says, for the mail system's result code; "%s" in the texts about the
// attachment is its path.
std::string SendMailErrorText(unsigned long result, const std::string& attachment);

// The log file's next content after one more attempt: its number plus one; an empty file
// stays empty; a file that could not be read starts at "1".
std::string NextAttemptCount(const std::string& content, bool readable);
