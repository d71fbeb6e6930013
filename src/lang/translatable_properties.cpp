/*
 * Holds the fixed table of property paths that the language files translate. The FrmMain entries
 * come first, then the empty entry, then those of FrmInfo, and the sequence is part of what
 * callers receive.
 */
#include "lang/translatable_properties.h"

namespace karvelin {

const std::vector<std::string>& ProgramTranslatableProperties() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid and callers share one list. The entries are handed out untrimmed: comparing
    // "FrmMain.LblDstSize.Caption" directly with its entry fails on the tab. An entry does not
    // necessarily have three parts: "FrmInfo.Caption" names a property of the form itself, so code
    // that splits at the dots must expect two parts as well as none.
    static const std::vector<std::string> properties = {
        "FrmMain.PnlSrc.Caption",
        "FrmMain.PnlDst.Caption",
        "FrmMain.LblFileSelected.Caption",
        "FrmMain.LblFileSize.Caption",
        "FrmMain.LblFileParts.Caption",
        "FrmMain.ChkDelete.Caption",
        "FrmMain.TreeSrc.Hint",
        "FrmMain.LstSrc.Hint",
        "FrmMain.LblDstSize.Caption\t",
        "FrmMain.LblDstCount.Caption\t",
        "FrmMain.LblDstExt.Caption\t",
        "FrmMain.LblBatchFile.Caption\t",
        "FrmMain.LblDstDir.Caption\t",
        "FrmMain.RadSameDir.Caption\t",
        "FrmMain.RadOtherDir.Caption\t",
        "FrmMain.TreeDst.Hint",
        "FrmMain.LstDst.Hint",
        "FrmMain.BtnNewFolder.Hint",
        "FrmMain.BtnClose.Hint",
        "FrmMain.BtnSplit.Hint",
        "FrmMain.BtnUnSplit.Hint",
        "FrmMain.BtnAktualisieren.Hint\t",
        "FrmMain.BtnOptimize.Hint",
        "FrmMain.BtnHelp.Hint",
        "FrmMain.BtnSplit.Caption",
        "FrmMain.BtnUnSplit.Caption",
        "FrmMain.MnuHelp.Caption",
        "FrmMain.BtnReCalc.Hint",
        "FrmMain.BtnInfo.Hint",
        "",
        "FrmInfo.ChkSendTo.Caption",
        "FrmInfo.LblProductName.Caption",
        "FrmInfo.Caption",
        "FrmInfo.ChkAutomaticaly.Caption ",
        "FrmInfo.RadSplitSrc.Caption",
        "FrmInfo.RadSplitSel.Caption",
        "FrmInfo.LblSplitSize.Caption",
        "FrmInfo.LblKitt.Caption",
        "FrmInfo.RadKittSrc.Caption",
        "FrmInfo.RadKittSel.Caption",
        "FrmInfo.BtnSplittFolder.Hint",
        "FrmInfo.BtnKittFolder.Hint",
        "FrmInfo.ChkHints.Caption",
        "FrmInfo.ChkShowSrcDst.Caption",
        "FrmInfo.ChkGridLines.Caption",
        "FrmInfo.BtnCancel.Caption",
        "FrmInfo.TabAllgemein.Caption",
        "FrmInfo.TabSendTo.Caption",
    };
    return properties;
}

}  // namespace karvelin
