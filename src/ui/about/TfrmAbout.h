#pragma once
// The modal about box: the program's version and the current skin's description, with
// links to the product's site and the skin author's mail and home page.

#include <QDialog>

#include <string>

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

    const TSkinInfo& SkinInfo() const { return info_; }
    QLabel* VersionLabel() const { return Label3; }

  private:
    QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y);
    void FillSkinFields();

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
};

}  // namespace velmo
