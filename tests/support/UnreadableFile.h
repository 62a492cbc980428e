#pragma once

#include <QString>

// A file the program cannot open while this lives, made so as technicians
// meet it, and put back as it was when it ends. Root opens a file whatever
// its permission bits say: for the ways that rest on them, root's power to
// pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is taken from the
// calling thread meanwhile, so the file refuses root as it refuses a user.
class UnreadableFile {
public:
    enum class Way {
        NoPermission,      // mode 000, the user's own file
        AnotherUsersFile,  // mode 0600, another user's, as a run as root leaves it
        FolderInItsPlace,  // a folder stands where the file was
    };

    UnreadableFile(const QString& path, Way way);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Why the file could not be made so here (a user cannot give a file to
    // another; a thread whose capabilities cannot be changed); empty when it
    // is.
    const QString& notMade() const { return m_notMade; }
    // The name of the user who owns the file now.
    QString owner() const;

private:
    QString m_path;
    Way m_way;
    QString m_notMade;
    unsigned m_permissions = 0;
    unsigned m_ownerId = 0;
    bool m_changed = false;
    unsigned m_overridesTaken = 0;
};
