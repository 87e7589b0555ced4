#pragma once
// The modal about box: the program's version and the current skin's description, with
// links to the product's site and the skin author's mail and home page.

#include <QDialog>
#include <QPixmap>

#include <string>
#include <utility>
#include <vector>

#include "core/skin/SkinInfo.h"

class QLabel;
class QPushButton;

namespace velmo {

class TDDLinkLabel;

class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    // `skinXml` is the current skin's skin.xml; `homePage` the product's site.
    TfrmAbout(const std::string& skinXml, const std::string& homePage, QWidget* parent = nullptr);

    // "版本 v" followed by the compiled version.
    static std::string VersionText(const std::string& version);
    // The product logo: a tile with a note, and the wordmark in `family` (or the face
    // it falls back to), the picture wide enough for it.
    static QPixmap Logo(const QString& family);

    const TSkinInfo& SkinInfo() const { return info_; }
    QLabel* VersionLabel() const { return Label3; }
    QLabel* LogoLabel() const { return img_Logo; }
    // The skin fields' caption and value labels, row by row.
    const std::vector<std::pair<QLabel*, QLabel*>>& FieldLabels() const { return fieldLabels_; }
    TDDLinkLabel* EmailLink() const { return lnklbl_skemail; }
    TDDLinkLabel* HomepageLink() const { return lnklbl_skhomepage; }

    // How far the first line of a label's text reaches above its baseline.
    static int FirstLineAscent(const QLabel* label);

  private:
    void FillSkinFields();
    // Pads the top of each caption or value so that the two share one baseline.
    void AlignBaselines();

    TSkinInfo info_;
    QLabel* img_Logo = nullptr;
    QLabel* Label3 = nullptr;
    TDDLinkLabel* DDLinkLabel2 = nullptr;
    QLabel* lbl_skName = nullptr;
    QLabel* lbl_skversion = nullptr;
    QLabel* lbl_skauthor = nullptr;
    TDDLinkLabel* lnklbl_skemail = nullptr;
    TDDLinkLabel* lnklbl_skhomepage = nullptr;
    QLabel* lbl_skcomment = nullptr;
    TDDLinkLabel* DDLinkLabel1 = nullptr;
    QPushButton* Button1 = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> fieldLabels_;
};

}  // namespace velmo
