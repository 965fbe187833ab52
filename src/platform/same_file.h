// Whether two paths lead to one file, as the system opens them: what a link leads to, a second
// name of the file (a hard link), "." and ".." and another spelling of a folder all count.
#pragma once

#include <QString>

namespace platform {

// True when `written`, a file a program is about to write, is `read`, a file it reads. Where
// `written` exists and `read` does, they are compared as files: by device and inode (the
// volume's serial number and the file index on Windows), following links; otherwise by their
// resolved paths (absolute, "." and ".." taken away, links resolved as far as the path exists;
// on Windows without regard to case). A path holding a NUL names no file, and is compared by
// its text.
bool is_same_file(const QString& written, const QString& read);

} // namespace platform
