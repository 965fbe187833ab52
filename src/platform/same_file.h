// Whether two paths lead to one file, as the system opens them: what a link leads to, a second
// name of the file (a hard link), "." and ".." and another spelling of a folder all count.
#pragma once

#include <QString>

namespace platform {

// True when `written`, a file a program is about to write, is `read`, a file it reads. Where
// `written` exists and `read` does, they are compared as files: by device and inode (the
// volume's serial number and the file index on Windows), following links; otherwise by their
// resolved paths: absolute, links resolved as far as the path exists, and each ".." taken where
// the system takes it (on Linux after the link before it is followed, on Windows as text before
// any link is; there also without regard to case). A path holding a NUL names no file, and is
// compared by its text.
bool is_same_file(const QString& written, const QString& read);

} // namespace platform
