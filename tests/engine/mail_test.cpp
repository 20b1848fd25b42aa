// The e-mail dialog's text work: recipients, the To field after resolving, error texts
// and the count of attempts.
#include <gtest/gtest.h>

#include "view/mail.h"

namespace {

using Names = std::vector<std::string>;

// Names are split at semicolons and line breaks; leading blanks are dropped, but a blank before a
// semicolon stays ("ann "), and empty pieces are skipped.
TEST(Mail, RecipientsAreSplitAndJoined) {
    const std::pair<const char*, Names> splits[] = {
        {"ann", {"ann"}},
        {"ann;bob", {"ann", "bob"}},
        {"  ann ;\t bob\r\ncarl;;", {"ann ", "bob", "carl"}},
        {"", {}},
        {" ; \n ", {}},
    };
    for (const auto& s : splits) EXPECT_EQ(SplitRecipientNames(s.first), s.second) << s.first;

    struct Join {
        Names resolved, unresolved;
        const char* field;
    };
    // Resolved names come first, then unresolved ones, all joined by "; "; no names give an empty
    // field.
    const Join joins[] = {
        {{"Ann", "Bob"}, {}, "Ann; Bob"},
        {{"Ann"}, {"nobody", "x"}, "Ann; nobody; x"},
        {{}, {"nobody"}, "nobody"},
        {{}, {}, ""},
    };
    for (const Join& j : joins) EXPECT_EQ(JoinRecipientField(j.resolved, j.unresolved), j.field);
}

// Codes 11, 25 and 10 have their own texts, and only 11 names the attachment; any other code,
// including the largest unsigned long, gives the unknown-error text.
TEST(Mail, SendErrorsAndAttemptCount) {
    EXPECT_EQ(SendMailErrorText(11, "C:\\a.jpg"),
              "The specified attachment <C:\\a.jpg> was not found. No message was sent. ");
    EXPECT_EQ(SendMailErrorText(25, "x"), "One or more recipients were invalid or did not resolve to any address. ");
    EXPECT_EQ(SendMailErrorText(10, "x"), "There were too many recipients. No message was sent.");
    EXPECT_EQ(SendMailErrorText(4, "x"), "Unknown error occurred. ");
    EXPECT_EQ(SendMailErrorText(0xFFFFFFFFul, "x"), "Unknown error occurred. ");

    // An empty count gives "1" when the flag is false and stays empty when it is true; a number is
    // increased by one, and a trailing CR LF is ignored.
    EXPECT_EQ(NextAttemptCount("", false), "1");
    EXPECT_EQ(NextAttemptCount("", true), "");
    EXPECT_EQ(NextAttemptCount("41", true), "42");
    EXPECT_EQ(NextAttemptCount("7\r\n", true), "8");
}

}  // namespace
