#pragma once

// The RTF control words the reader and writer know, in ascending byte order.
// X(Enumerator, "word"): a word's id is its position in this list, so the list
// must stay sorted; RtfControlWords.cpp checks that at compile time.
#define TAVELMIR_RTF_CONTROL_WORDS(X) \
  X(Aenddoc, "aenddoc") X(Aendnotes, "aendnotes") X(Aftncn, "aftncn") X(Aftnnalc, "aftnnalc") \
  X(Aftnnar, "aftnnar") X(Aftnnauc, "aftnnauc") X(Aftnnchi, "aftnnchi") X(Aftnnrlc, "aftnnrlc") \
  X(Aftnnruc, "aftnnruc") X(Aftnrestart, "aftnrestart") X(Aftnrstcont, "aftnrstcont") \
  X(Aftnsep, "aftnsep") X(Aftnsepc, "aftnsepc") X(Aftnstart, "aftnstart") X(Alt, "alt") \
  X(Annotation, "annotation") X(Atnauthor, "atnauthor") X(Atnicn, "atnicn") X(Atnid, "atnid") \
  X(Atnref, "atnref") X(Atntime, "atntime") X(Atrfend, "atrfend") X(Atrfstart, "atrfstart") \
  X(Author, "author") X(Autosavedorigfmt, "autosavedorigfmt") \
  X(Autosavedorigname, "autosavedorigname") X(B, "b") X(Bkmkend, "bkmkend") \
  X(Bkmkstart, "bkmkstart") X(Blue, "blue") X(Buptim, "buptim") X(Caps, "caps") X(Cell, "cell") \
  X(Cellx, "cellx") X(Cf, "cf") X(Charscalex, "charscalex") X(Chftn, "chftn") X(Colno, "colno") \
  X(Colortbl, "colortbl") X(Cols, "cols") X(Colsr, "colsr") X(Colsx, "colsx") X(Column, "column") \
  X(Colw, "colw") X(Comment, "comment") X(Company, "company") X(Cpg, "cpg") X(Creatim, "creatim") \
  X(Cs, "cs") X(Ctrl, "ctrl") X(Datafield, "datafield") X(Deff, "deff") X(Deflang, "deflang") \
  X(Deflangcoding, "deflangcoding") X(Deftab, "deftab") X(Deleted, "deleted") X(Dn, "dn") \
  X(Do, "do") X(Doccomm, "doccomm") X(Dptxbxtext, "dptxbxtext") X(Ds, "ds") \
  X(Dskcharnr, "dskcharnr") X(Dskparnr, "dskparnr") X(Dy, "dy") X(Embo, "embo") X(Emdash, "emdash") \
  X(Emfblip, "emfblip") X(Endash, "endash") X(Expnd, "expnd") X(Expndtw, "expndtw") X(F, "f") \
  X(Facingp, "facingp") X(Falt, "falt") X(Fcharset, "fcharset") X(Fdecor, "fdecor") X(Fet, "fet") \
  X(Fi, "fi") X(Field, "field") X(File, "file") X(Filetbl, "filetbl") X(Fldinst, "fldinst") \
  X(Fldrslt, "fldrslt") X(Fmodern, "fmodern") X(Fn, "fn") X(Fnetwork, "fnetwork") X(Fnil, "fnil") \
  X(Fontemb, "fontemb") X(Fontfile, "fontfile") X(Fonttbl, "fonttbl") X(Footer, "footer") \
  X(Footerf, "footerf") X(Footerl, "footerl") X(Footerr, "footerr") X(Footery, "footery") \
  X(Footnote, "footnote") X(Fprq, "fprq") X(Froman, "froman") X(Fs, "fs") X(Fscript, "fscript") \
  X(Fswiss, "fswiss") X(Ftnalt, "ftnalt") X(Ftnbj, "ftnbj") X(Ftncn, "ftncn") X(Ftnnalc, "ftnnalc") \
  X(Ftnnar, "ftnnar") X(Ftnnauc, "ftnnauc") X(Ftnnchi, "ftnnchi") X(Ftnnrlc, "ftnnrlc") \
  X(Ftnnruc, "ftnnruc") X(Ftnrestart, "ftnrestart") X(Ftnrstcont, "ftnrstcont") \
  X(Ftnrstpg, "ftnrstpg") X(Ftnsep, "ftnsep") X(Ftnsepc, "ftnsepc") X(Ftnstart, "ftnstart") \
  X(Ftntj, "ftntj") X(Green, "green") X(Header, "header") X(Headerf, "headerf") \
  X(Headerl, "headerl") X(Headerr, "headerr") X(Headery, "headery") X(Highlight, "highlight") \
  X(Hr, "hr") X(Htmautsp, "htmautsp") X(Hyphauto, "hyphauto") X(Hyphcaps, "hyphcaps") \
  X(Hyphconsec, "hyphconsec") X(Hyphhotz, "hyphhotz") X(Hyphpar, "hyphpar") X(I, "i") \
  X(Impr, "impr") X(Info, "info") X(Intbl, "intbl") X(Jpegblip, "jpegblip") X(Keep, "keep") \
  X(Keepn, "keepn") X(Keepnoff, "keepnoff") X(Keepoff, "keepoff") X(Kerning, "kerning") \
  X(Keycode, "keycode") X(Keywords, "keywords") X(Landscape, "landscape") X(Lang, "lang") \
  X(Ldblquote, "ldblquote") X(Li, "li") X(Line, "line") X(Linebetcol, "linebetcol") \
  X(Listname, "listname") X(Listoverridetable, "listoverridetable") X(Listtable, "listtable") X(Listtext, "listtext") X(Lndscpsxn, "lndscpsxn") X(Lquote, "lquote") X(Mac, "mac") \
  X(Margb, "margb") X(Margbsxn, "margbsxn") X(Margl, "margl") X(Marglsxn, "marglsxn") \
  X(Margmirror, "margmirror") X(Margr, "margr") X(Margrsxn, "margrsxn") X(Margt, "margt") \
  X(Margtsxn, "margtsxn") X(Min, "min") X(Mo, "mo") X(Nextfile, "nextfile") X(Nofpages, "nofpages") \
  X(Nonshppict, "nonshppict") X(Nosupersub, "nosupersub") X(Nowidctlpar, "nowidctlpar") \
  X(Objalias, "objalias") X(Objautlink, "objautlink") X(Objclass, "objclass") X(Objdata, "objdata") \
  X(Object, "object") X(Objemb, "objemb") X(Objh, "objh") X(Objhtml, "objhtml") \
  X(Objicemb, "objicemb") X(Objlink, "objlink") X(Objname, "objname") X(Objocx, "objocx") \
  X(Objpub, "objpub") X(Objsect, "objsect") X(Objsub, "objsub") X(Objtime, "objtime") \
  X(Objw, "objw") X(Operator, "operator") X(Outl, "outl") X(Page, "page") X(Pagebb, "pagebb") \
  X(Pagebboff, "pagebboff") X(Paperh, "paperh") X(Paperw, "paperw") X(Par, "par") X(Pard, "pard") \
  X(Pghsxn, "pghsxn") X(Pgncont, "pgncont") X(Pgndec, "pgndec") X(Pgnlcltr, "pgnlcltr") \
  X(Pgnlcrm, "pgnlcrm") X(Pgnrestart, "pgnrestart") X(Pgnstarts, "pgnstarts") \
  X(Pgnucltr, "pgnucltr") X(Pgnucrm, "pgnucrm") X(Pgwsxn, "pgwsxn") X(Pich, "pich") \
  X(Pichgoal, "pichgoal") X(Picprop, "picprop") X(Picscalex, "picscalex") X(Picscaley, "picscaley") \
  X(Pict, "pict") X(Picw, "picw") X(Picwgoal, "picwgoal") X(Plain, "plain") X(Pn, "pn") \
  X(Pnf, "pnf") X(Pngblip, "pngblip") X(Pnlvlblt, "pnlvlblt") X(Pnseclvl, "pnseclvl") \
  X(Pntext, "pntext") X(Pntxta, "pntxta") X(Pntxtb, "pntxtb") X(Printim, "printim") \
  X(Private1, "private1") X(Qc, "qc") X(Qj, "qj") X(Ql, "ql") X(Qr, "qr") X(Rdblquote, "rdblquote") \
  X(Red, "red") X(Result, "result") X(Revtbl, "revtbl") X(Revtim, "revtim") X(Ri, "ri") \
  X(Row, "row") X(Rquote, "rquote") X(Rxe, "rxe") X(S, "s") X(Sa, "sa") X(Sb, "sb") \
  X(Sbasedon, "sbasedon") X(Sbkcol, "sbkcol") X(Sbkeven, "sbkeven") X(Sbknone, "sbknone") \
  X(Sbkodd, "sbkodd") X(Sbkpage, "sbkpage") X(Scaps, "scaps") X(Sec, "sec") X(Sect, "sect") \
  X(Sectd, "sectd") X(Sectfullsaved, "sectfullsaved") X(Shad, "shad") X(Shift, "shift") \
  X(Shppict, "shppict") X(Sl, "sl") X(Slmult, "slmult") X(Sn, "sn") X(Snext, "snext") X(Sp, "sp") \
  X(Stloverrides, "stloverrides") X(Strike, "strike") X(Striked, "striked") \
  X(Stylesheet, "stylesheet") X(Sub, "sub") X(Subject, "subject") X(Super, "super") X(Sv, "sv") \
  X(Tab, "tab") X(Tb, "tb") X(Tc, "tc") X(Template, "template") X(Title, "title") \
  X(Titlepg, "titlepg") X(Tldot, "tldot") X(Tlhyph, "tlhyph") X(Tlul, "tlul") X(Tqc, "tqc") \
  X(Tqdec, "tqdec") X(Tqr, "tqr") X(Trowd, "trowd") X(Tx, "tx") X(Txe, "txe") X(U, "u") X(Uc, "uc") \
  X(Ud, "ud") X(Ul, "ul") X(Ulc, "ulc") X(Uld, "uld") X(Uldash, "uldash") X(Uldashd, "uldashd") \
  X(Uldashdd, "uldashdd") X(Uldb, "uldb") X(Ulhwave, "ulhwave") X(Ulldash, "ulldash") \
  X(Ulnone, "ulnone") X(Ulth, "ulth") X(Ulthd, "ulthd") X(Ulthdash, "ulthdash") \
  X(Ulthdashd, "ulthdashd") X(Ulthdashdd, "ulthdashdd") X(Ulthldash, "ulthldash") \
  X(Ululdbwave, "ululdbwave") X(Ulw, "ulw") X(Ulwave, "ulwave") X(Up, "up") X(Upr, "upr") \
  X(Useltbaln, "useltbaln") X(Version, "version") X(Viewscale, "viewscale") X(Viewzk, "viewzk") \
  X(Widctlpar, "widctlpar") X(Widowctrl, "widowctrl") X(Wmetafile, "wmetafile") X(Xe, "xe") \
  X(Yr, "yr")
