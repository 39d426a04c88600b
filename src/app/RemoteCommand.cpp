/*
 * Runs one outside command on the main form by calling the same methods its toolbar and keys use,
 * and turns the outcome into a result for the caller. While a command runs, TErrorCollect diverts
 * the errors those methods would show into a list, and a non-empty list makes the result fail.
 * Picture opening and mode choice are checked first, so a refused request changes nothing; the
 * other verbs go straight to one action.
 */
#include "RemoteCommand.h"

#include "OverlayWindow.h"
#include "uDZImage.h"
#include "uFrmMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Errors the actions would show in a message box go to the caller instead while a command runs.
class TErrorCollect {
public:
    // Turns collection on and drops errors left from an earlier command, so Errors holds only this
    // command's.
    explicit TErrorCollect(TFrmMain& AFrm) : FFrm(AFrm) {
        FFrm.ErrorCollect = true;
        FFrm.ErrorCollected.clear();
    }
    // Only the flag is reset; the list stays until the next command starts.
    ~TErrorCollect() { FFrm.ErrorCollect = false; }
    // Not copyable: a copy's destructor would switch collection off while the first one is still
    // in use.
    TErrorCollect(const TErrorCollect&) = delete;
    TErrorCollect& operator=(const TErrorCollect&) = delete;
    const QStringList& Errors() const { return FFrm.ErrorCollected; }

private:
    TFrmMain& FFrm;
};

// The open action puts the whiteboard up, silently, for a missing file or another extension, and
// drops the picture's drawing first. Asked from outside, such a name is refused before anything
// changes, with the reason.
QString PictureRefusal(const QString& AFile) {
    // Empty when the file may be opened; otherwise the reason from the first failed check, from
    // existence down to whether a picture reader accepts it, e.g. a folder gives "not a file."
    const QFileInfo info(AFile);
    const QString name = QStringLiteral("Cannot open %1: ").arg(AFile);
    if (!info.exists()) return name + QStringLiteral("no such file.");
    if (!info.isFile()) return name + QStringLiteral("not a file.");
    if (!info.isReadable()) return name + QStringLiteral("no permission to read it.");
    if (!TDZImage::PictFileCheck(AFile))
        return name + QStringLiteral("only .png, .jpg, .jpeg, .bmp and .gif pictures can be opened.");
    QImageReader reader(AFile);
    if (!reader.canRead()) return name + QStringLiteral("the file holds no picture that can be read.");
    return {};
}

void ModeSet(TFrmMain& AFrm, int AMode) {
    // Nothing is done for the mode already shown, so the toggling calls below never switch away
    // from it.
    if (AFrm.DzMode == AMode) return;
    switch (AMode) {
    case 0:
        AFrm.ImgModeClick(AFrm.ImgMode);
        break;
    case 1:
        // From mode 0, mode 1 is reached by the same click as the mode button; from 2 or 3 it is
        // set directly.
        if (AFrm.DzMode == 0)
            AFrm.ImgModeClick(AFrm.ImgMode);
        else
            AFrm.DzModeSet(1);
        break;
    case 2:
        AFrm.AcWBrdExecute();
        break;
    case 3:
        AFrm.AcPictExecute();
        break;
    default:
        break;
    }
}

} // namespace

QString RemoteModeName(const TFrmMain& AFrm) {
    // Clamped so any DzMode maps onto one of the four names, e.g. -1 reads as the first.
    return QLatin1String(RemoteModeNames[static_cast<size_t>(std::clamp(AFrm.DzMode, 0, 3))]);
}

TRemoteResult RemoteCommandRun(TFrmMain& AFrm, const TRemoteCommand& ACommand) {
    // Checked before anything is touched: only Show and Quit get through while a dialog of the
    // overlay waits for an answer.
    if (ACommand.Verb != TRemoteVerb::Show && ACommand.Verb != TRemoteVerb::Quit &&
        QApplication::activeModalWidget())
        return {false, QStringLiteral("The overlay has a dialog open; close it and try again.")};
    TErrorCollect collect(AFrm);
    TRemoteResult result;
    switch (ACommand.Verb) {
    case TRemoteVerb::Show:
        AFrm.show();
        AFrm.GridLayoutMenu->show();
        RaiseWithoutActivate(&AFrm);
        result.Message = QStringLiteral("Halvine3_Dsk runs already; its toolbar is brought back.");
        break;
    case TRemoteVerb::Toggle:
        AFrm.ImgModeClick(AFrm.ImgMode);
        break;
    case TRemoteVerb::Mode: {
        const auto* it = std::find_if(RemoteModeNames.begin(), RemoteModeNames.end(),
                                      [&](const char* n) { return ACommand.Arg == QLatin1String(n); });
        const int mode = static_cast<int>(it - RemoteModeNames.begin());
        // A picture mode with no picture to show is refused before switching.
        if (mode == 3 && AFrm.PictFileName.isEmpty())
            return {false, QStringLiteral("No picture has been opened yet; open one with --open FILE.")};
        ModeSet(AFrm, mode);
        if (AFrm.DzMode != mode && collect.Errors().isEmpty())
            return {false, QStringLiteral("The picture %1 cannot be shown; the whiteboard is shown instead.")
                               .arg(AFrm.PictFileName)};
        break;
    }
    case TRemoteVerb::Undo:
        AFrm.AcUNDOExecute();
        break;
    case TRemoteVerb::Redo:
        AFrm.AcREDOExecute();
        break;
    case TRemoteVerb::Clear:
        AFrm.AcEraseAllExecute();
        break;
    case TRemoteVerb::Pen: {
        // The digit keys' numbering: 1 is the first stocked pen, 0 the tenth.
        const int digit = ACommand.Arg.toInt();
        // E.g. digit 1 gives index 0 and digit 0 gives index 9.
        AFrm.StockPenSet(digit == 0 ? 9 : digit - 1);
        break;
    }
    case TRemoteVerb::Open: {
        const QString refusal = PictureRefusal(ACommand.Arg);
        if (!refusal.isEmpty()) return {false, refusal};
        AFrm.PictureOpen(ACommand.Arg);
        break;
    }
    case TRemoteVerb::Save:
        AFrm.PictureSave(ACommand.Arg);
        break;
    case TRemoteVerb::Quit:
        // Left to the caller: the answer has to go out before the program ends.
        break;
    }
    // Reached by every verb that was not refused, so the cursor follows any new mode or pen.
    AFrm.DzImage->CursorUpdate();
    // Collected errors outrank any message of the verb and are marked to be shown on the overlay
    // too.
    if (!collect.Errors().isEmpty()) return {false, collect.Errors().join(QLatin1Char('\n')), true};
    return result;
}
