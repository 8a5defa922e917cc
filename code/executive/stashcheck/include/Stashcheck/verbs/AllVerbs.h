// Every verb table, in the order of the areas. No include guard: expanded several times.
#include <Stashcheck/verbs/Sys.h>
#include <Stashcheck/verbs/Dlg.h>
#include <Stashcheck/verbs/Pou.h>
#include <Stashcheck/verbs/Txt.h>
#include <Stashcheck/verbs/Db.h>
#include <Stashcheck/verbs/Prj.h>
#include <Stashcheck/verbs/Lad.h>
#include <Stashcheck/verbs/Fbd.h>
#include <Stashcheck/verbs/Cht.h>
#include <Stashcheck/verbs/Sym.h>
#include <Stashcheck/verbs/Var.h>
#include <Stashcheck/verbs/Com.h>
#include <Stashcheck/verbs/Xref.h>
#include <Stashcheck/verbs/Wiz.h>
