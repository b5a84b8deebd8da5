#pragma once

// What the server said when asked about the sender or the group of a message that came before
// the notice naming him or it.
enum class LookupAnswer {
    Answered,  // its record came: stored, or it is none of the user's
    Refused,   // it answered without a usable record: a refusal ("用户不存在"), a code 1 without one
    NoAnswer,  // it could not be asked, the request failed, the row could not be written, or the
               // account changed meanwhile
};
