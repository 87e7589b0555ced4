#include "ui/windows/MainWindowPorts.h"

#include <QLabel>

#include "core/base/Trace.h"
#include "ui/controls/TDDCheckedButton.h"
#include "ui/controls/TDDSliderBlendEx.h"
#include "ui/controls/TScrollText.h"
#include "ui/forms/TPanel.h"
#include "ui/playlist/TDDPlaylist.h"
#include "ui/visual/TDDVIS.h"
#include "ui/windows/TQorMain.h"

namespace velmo {

void MainWindowPorts::ShowStateText(const std::string& text) {
    stateText_ = text;
    w_.lbl_stack->setText(QString::fromStdString(text));
    // A reason why an entry cannot be played may be cut by the label; the tip shows it all.
    w_.lbl_stack->setToolTip(QString::fromStdString(text));
}

void MainWindowPorts::ShowTime(const std::string& text) {
    // While the position slider is dragged the display shows where it points.
    if (w_.sldr_music->Dragging())
        return;
    const QString shown = QString::fromStdString(text);
    // The tick comes twenty times a second; repaint only when the text changes.
    if (w_.lbl_time->text() != shown)
        w_.lbl_time->setText(shown);
}

void MainWindowPorts::ShowTitle(const std::string& caption) {
    w_.lbl_title->SetScrollText(caption);
}

void MainWindowPorts::SetPlayChecked(bool checked) {
    w_.btn_play->SetChecked(checked);
}

void MainWindowPorts::SetPositionMax(int seconds) {
    w_.sldr_music->SetMax(static_cast<std::int16_t>(std::min(seconds, 32767)));
}

void MainWindowPorts::SetPositionValue(int seconds) {
    // Compared with the value written, not with the one read back from the thumb's pixel:
    // on a track longer than the bar has pixels those differ, and every tick wrote again.
    if (w_.sldr_music->WrittenPosition() != seconds)
        w_.sldr_music->SetPosition(seconds);
}

int MainWindowPorts::PositionValue() const {
    return w_.sldr_music->Position();
}

int MainWindowPorts::VolumePosition() const {
    return w_.sldr_volume->Position();
}

void MainWindowPorts::SetVolumeEnabled(bool enabled) {
    w_.sldr_volume->setEnabled(enabled);
}

bool MainWindowPorts::MuteChecked() const {
    return w_.btn_sound->Checked();
}

void MainWindowPorts::SetMuteChecked(bool checked) {
    w_.btn_sound->SetChecked(checked);
}

bool MainWindowPorts::LyricButtonChecked() const {
    return w_.btn_lrc->Checked();
}

bool MainWindowPorts::MainWindowVisible() const {
    return w_.isVisible() && !w_.isMinimized();
}

void MainWindowPorts::DrawSpectrum(std::span<const float> spectrum) {
    w_.dvs_1->SetData(spectrum);
}

void MainWindowPorts::ShowPlaylistOrPanel(bool hasEntries) {
    w_.plst_list->setVisible(hasEntries);
    w_.pnl_1->setVisible(!hasEntries);
}

void MainWindowPorts::ShowNotice(const std::string& text) {
    Trace("notice", text);
    w_.lbl_stack->setText(QString::fromStdString(text));
    w_.lbl_stack->setToolTip(QString::fromStdString(text));
}

TDDPlaylistItems& MainWindowPorts::Entries() {
    return w_.plst_list->Items();
}

int MainWindowPorts::CurrentItem() const {
    return w_.plst_list->CurrentItem();
}

void MainWindowPorts::SetCurrentItem(int index) {
    w_.plst_list->SetCurrentItem(index);
}

}  // namespace velmo
