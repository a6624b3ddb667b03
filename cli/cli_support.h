#pragma once
// What every command of velquist-cli shares: exit statuses, messages on standard error,
// file types by suffix, the engine's messages and loading figures through the engine.
#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velquist::cli {

// Exit statuses of the tool.
enum Status : int {
    kSuccess = 0,
    kBadInput = 1,  // a file could not be read or written, or holds something unusable
    kBadUsage = 2,  // the command line is wrong
};

// "velquist-cli: subject: text" on standard error; subject is usually a file name.
void report(const QString& subject, const QString& text);

// The text and kBadUsage, after "velquist-cli <command> --help" is suggested.
int usageError(const QString& command, const QString& text);

enum class FileType { Unknown, P3D, HML, HPS, MOV, ROK, GLB, GLTF, BVH };

// The type named by a file name's suffix (any case).
FileType fileTypeOf(const QString& path);

// "P3D", "HML", ... as written in messages.
QString fileTypeName(FileType type);

// A path as the engine takes it: absolute (loads change the current folder) and in the
// platform's bytes.
QByteArray enginePath(const QString& path);

// Shift-JIS names from the engine shown as UTF-8, and names typed on the command line (UTF-8)
// as the Shift-JIS bytes the engine compares. A name that does not convert stays as it is.
QString fromShiftJis(const QByteArray& name);
QByteArray toShiftJis(const QString& name);

// Engine messages go to standard error, each naming the file the tool works on at the time.
// Made once, before the first engine call.
class EngineMessages {
public:
    EngineMessages();
    ~EngineMessages();
    // The file named in the messages that follow.
    void setSubject(const QString& file);
    // Messages received so far.
    int count() const { return count_; }

private:
    static void receive(const char* caption, const char* text, void* context);
    QString subject_;
    int count_ = 0;
};

// Loads a P3D scene or an HML model as a new human object, from the file's own folder (the
// engine finds the ROK file a model names there). The object's index, or -1 after a message
// naming the file.
int loadFigure(const QString& path, FileType type);

// Loads what path holds into a new human object: a P3D scene or an HML model as it is; an HPS
// or MOV file into the model read from modelPath (HML or P3D), whose own poses and motions
// are dropped first, since the poses and motions of such files belong to a model's parts.
// The object's index, or -1 after messages naming the file.
int loadInput(const QString& path, FileType type, const QString& modelPath,
              EngineMessages& messages);

// Names of the object's poses and motions, in list order (Shift-JIS bytes).
QList<QByteArray> poseNames(int object);
QList<QByteArray> motionNames(int object);

// The motion of object whose name is name, given in UTF-8 or as the exact bytes. Empty when
// there is none.
QByteArray findMotion(int object, const QString& name);

// Removes every pose (or motion) from the object's list.
void clearPoses(int object);
void clearMotions(int object);

}  // namespace velquist::cli
