// The longest reply each kind of request takes (CCHttpRequest::
// setMaxReplyBytes). Each is far above what the service really sends, so
// nothing real is refused, and low enough that the longest reply taken is
// read beside the frames in the memory a pupil's machine has: parsed, a reply
// of many short members (a book, a list) takes about ten times its length,
// and a denser one is refused by the values it holds (kMostJsonValues).
// A longer reply fails as a failed transfer does, with that screen's usual
// message, and nothing stored is touched.
#pragma once

#include <cstddef>

#include "network/HttpRequest.h"

namespace reply_bounds {

// A status and a message, the book and syllabus lists (a few hundred bytes),
// and anything else without a bound of its own.
constexpr size_t kShort = cocos2d::extension::CCHttpRequest::kDefaultMaxReplyBytes;
// A sign-in (a pupil's account, a teacher's with the classes): kilobytes.
// A reply of megabytes (a key of 10 MB) still comes, and is refused by what
// it says.
constexpr size_t kSignIn = size_t(32) << 20;
// A book ("/get_book_content"): the longest real one is 66 KB. A book is
// held as text and parsed while its pictures come and while it is stored.
constexpr size_t kBook = size_t(24) << 20;
// A school's list: 5,000 coursewares of 25 questions are 14 MB, 20,000
// assignments 7 MB (names of a thousand characters make them 19 and 27 MB);
// a teacher's demonstrations.
constexpr size_t kList = size_t(40) << 20;
// One page of the painting list: a page of 120 MB of long painting texts is
// read and listed. Long texts take little more than their length once parsed.
constexpr size_t kPaintingPage = size_t(150) * 1000 * 1000;

}  // namespace reply_bounds
