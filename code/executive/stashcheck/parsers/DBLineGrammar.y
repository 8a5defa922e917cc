%{
// Grammar of data-block text: tabs of an import file, and lines of addresses, values and
// comments. Between two reductions the production listed first wins; a shift wins over a
// reduction. The expected conflict counts are pinned in the build.
#include "DBScanContext.h"

#include <cstring>

#define YYMAXDEPTH 350
#define YYINITSTACKSIZE 64

extern int pddb_lex(void* scanner);
%}

%pure-parser
%parse-param { DBScanContext* ctx }
%lex-param { DBScanContext* ctx }

%union { DBOperandRecord* op; }

%token <op> TK_IDENTIFIER 257
%token <op> TK_BOOL_LIT 258
%token <op> TK_CHAR_LIT 260
%token <op> TK_NEG_INF 261
%token <op> TK_POS_INF 262
%token <op> TK_SIGNED_LIT 263
%token <op> TK_UNSIGNED_LIT 264
%token <op> TK_HEX_LIT 265
%token <op> TK_REAL_LIT 266
%token <op> TK_STRING_LIT 267
%token <op> TK_COMMENT_LINE 268
%token <op> TK_COMMENT 269
%token <op> TK_V_BYTES 270
%token <op> TK_V_NOSIZE 271
%token <op> TK_V_BIT 272
%token <op> TK_PERCENT 273
%token <op> TK_LEADING_BLANKS 274
%token <op> TK_SEPARATOR 275
%token <op> TK_NEWLINE 276
%token <op> TK_BYTE_PREFIX 281
%token <op> TK_WORD_PREFIX 282
%token <op> TK_DWORD_PREFIX 283
%token <op> TK_BEGIN 284
%token <op> TK_DATA_BLOCK_TAB 285
%token <op> TK_END_DATA_BLOCK_TAB 286
%token <op> TK_NAN 287
%token <op> ':' 58

%type <op> dataText tabList tab tabHeader headerComments tabBody textLines textLine
%type <op> commentLine dataLine lineData addressPart lineAddress fixedAddress valuePart
%type <op> valueList valueItem prefixedValue value realValue realNumber

%start dataText

%%

dataText
    : tabList dataText
    | textLines dataText
    | tabList error
    | textLines error
    | /* empty */ { $$ = nullptr; }
    ;

tabList
    : tabList tab
    | tab
    ;

tab
    : tabHeader headerComments TK_BEGIN tabBody TK_END_DATA_BLOCK_TAB
    ;

tabHeader
    : TK_DATA_BLOCK_TAB TK_SEPARATOR TK_IDENTIFIER TK_NEWLINE { ctx->NameTab($3); $$ = $1; }
    ;

headerComments
    : headerComments TK_COMMENT_LINE TK_NEWLINE
    | TK_COMMENT_LINE TK_NEWLINE
    | /* empty */ { $$ = nullptr; }
    ;

tabBody
    : tabBody textLines
    | textLines
    | /* empty */ { $$ = nullptr; }
    ;

textLines
    : textLines textLine
    | textLine
    ;

textLine
    : TK_NEWLINE
    | commentLine
    | dataLine
    | textLine error
    ;

commentLine
    : TK_COMMENT
    | TK_COMMENT_LINE
    ;

dataLine
    : lineData TK_COMMENT
    | lineData
    ;

lineData
    : TK_LEADING_BLANKS valueList { ctx->InsertPlaceholder(); $$ = $1; }
    | addressPart valuePart
    | addressPart
    ;

addressPart
    : lineAddress
    | TK_PERCENT lineAddress
    ;

lineAddress
    : TK_V_NOSIZE { ctx->SetRowType(PD_DB_ROW_NOSIZE); $$ = $1; }
    | fixedAddress { ctx->SetRowType(PD_DB_ROW_ADDRESS); $$ = $1; }
    ;

fixedAddress
    : TK_IDENTIFIER ':' TK_V_BYTES { $$ = ctx->Bind($1, $3); }
    | TK_IDENTIFIER ':' TK_PERCENT TK_V_BYTES { $$ = ctx->Bind($1, $4); }
    | TK_V_BYTES
    | TK_V_BIT
    | TK_IDENTIFIER
    | error { ctx->SyntaxErrorAtToken(); $$ = nullptr; }
    ;

valuePart
    : TK_SEPARATOR valueList { $$ = $2; }
    ;

/* Left-recursive, so that a line may hold any number of values. */
valueList
    : valueList TK_SEPARATOR valueItem
    | valueItem
    ;

valueItem
    : TK_IDENTIFIER ':' value { $$ = ctx->Bind($1, $3); }
    | prefixedValue
    | value
    | TK_IDENTIFIER
    ;

prefixedValue
    : TK_BYTE_PREFIX value { $$ = ctx->CheckPrefix($2, PD_DB_SIZE_BYTE, 1, PD_DB_SIZE_BYTE); }
    | TK_WORD_PREFIX value { $$ = ctx->CheckPrefix($2, PD_DB_SIZE_WORD, 2, PD_DB_SIZE_WORD); }
    | TK_DWORD_PREFIX value { $$ = ctx->CheckPrefix($2, PD_DB_SIZE_DWORD, 4, PD_DB_SIZE_DWORD); }
    ;

value
    : TK_CHAR_LIT
    | TK_HEX_LIT
    | TK_BOOL_LIT
    | TK_UNSIGNED_LIT
    | TK_SIGNED_LIT
    | realValue
    | TK_STRING_LIT
    ;

realValue
    : realNumber
    | TK_DWORD_PREFIX realNumber { $$ = $2; }
    ;

realNumber
    : TK_REAL_LIT
    | TK_POS_INF
    | TK_NEG_INF
    ;

%%

int pddbyy_lex(YYSTYPE* lval, DBScanContext* ctx)
{
    const int token = pddb_lex(ctx->m_pScanner);
    lval->op = ctx->m_pTokenValue;
    return token;
}

void pddbyy_error(DBScanContext* ctx, const char* message)
{
    if (ctx->m_bTokenOverflow)
        return;
    if (std::strstr(message, "overflow") != nullptr)
    {
        ctx->m_bStackOverflow = true;
        ctx->Error("Parser stack overflow");
        return;
    }
    ctx->SyntaxErrorAtToken();
}
