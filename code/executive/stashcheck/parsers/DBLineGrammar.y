%{
// Grammar of data-block text: tabs of an import file, and lines of addresses, values and
// comments. Between two reductions the production listed first wins; a shift wins over a
// reduction. The expected conflict counts are pinned in the build.
#include "PdDBScanner.h"

#include <cstring>

#define YYMAXDEPTH 350
#define YYINITSTACKSIZE 64

%}

%pure-parser
%parse-param { PdDBScanner* ctx }
%lex-param { PdDBScanner* ctx }

%union { DBOperandRecord* op; }

%token <op> IDENTIFIER 257
%token <op> BOOL_LIT 258
%token <op> CHAR_LIT 260
%token <op> NEG_INF 261
%token <op> POS_INF 262
%token <op> SIGNED_LIT 263
%token <op> UNSIGNED_LIT 264
%token <op> HEX_LIT 265
%token <op> REAL_LIT 266
%token <op> STRING_LIT 267
%token <op> COMMENT_LINE 268
%token <op> COMMENT 269
%token <op> V_BYTES 270
%token <op> V_NOSIZE 271
%token <op> V_BIT 272
%token <op> PERCENT 273
%token <op> LEADING_BLANKS 274
%token <op> SEPARATOR 275
%token <op> NEWLINE 276
%token <op> BYTE_PREFIX 281
%token <op> WORD_PREFIX 282
%token <op> DWORD_PREFIX 283
%token <op> TK_BEGIN 284
%token <op> DATA_BLOCK_TAB 285
%token <op> END_DATA_BLOCK_TAB 286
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
    : tabHeader headerComments TK_BEGIN tabBody END_DATA_BLOCK_TAB
    ;

tabHeader
    : DATA_BLOCK_TAB SEPARATOR IDENTIFIER NEWLINE { ctx->NameTab($3); $$ = $1; }
    ;

headerComments
    : headerComments COMMENT_LINE NEWLINE
    | COMMENT_LINE NEWLINE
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
    : NEWLINE
    | commentLine
    | dataLine
    | textLine error
    ;

commentLine
    : COMMENT
    | COMMENT_LINE
    ;

dataLine
    : lineData COMMENT
    | lineData
    ;

lineData
    : LEADING_BLANKS valueList { ctx->InsertPlaceholder(); $$ = $1; }
    | addressPart valuePart
    | addressPart
    ;

addressPart
    : lineAddress
    | PERCENT lineAddress
    ;

lineAddress
    : V_NOSIZE { ctx->SetRowType(PD_DB_ROW_NOSIZE); $$ = $1; }
    | fixedAddress { ctx->SetRowType(PD_DB_ROW_ADDRESS); $$ = $1; }
    ;

fixedAddress
    : IDENTIFIER ':' V_BYTES { $$ = ctx->Bind($1, $3); }
    | IDENTIFIER ':' PERCENT V_BYTES { $$ = ctx->Bind($1, $4); }
    | V_BYTES
    | V_BIT
    | IDENTIFIER
    | error { ctx->SyntaxErrorAtToken(); $$ = nullptr; }
    ;

valuePart
    : SEPARATOR valueList { $$ = $2; }
    ;

/* Left-recursive, so that a line may hold any number of values. */
valueList
    : valueList SEPARATOR valueItem
    | valueItem
    ;

valueItem
    : IDENTIFIER ':' value { $$ = ctx->Bind($1, $3); }
    | prefixedValue
    | value
    | IDENTIFIER
    ;

prefixedValue
    : BYTE_PREFIX value { $$ = ctx->CheckPrefix($2, PD_DB_SIZE_BYTE, 1, PD_DB_SIZE_BYTE); }
    | WORD_PREFIX value { $$ = ctx->CheckPrefix($2, PD_DB_SIZE_WORD, 2, PD_DB_SIZE_WORD); }
    | DWORD_PREFIX value { $$ = ctx->CheckPrefix($2, PD_DB_SIZE_DWORD, 4, PD_DB_SIZE_DWORD); }
    ;

value
    : CHAR_LIT
    | HEX_LIT
    | BOOL_LIT
    | UNSIGNED_LIT
    | SIGNED_LIT
    | realValue
    | STRING_LIT
    ;

realValue
    : realNumber
    | DWORD_PREFIX realNumber { $$ = $2; }
    ;

realNumber
    : REAL_LIT
    | POS_INF
    | NEG_INF
    ;

%%

int pddbyy_lex(YYSTYPE* lval, PdDBScanner* ctx)
{
    const int token = ctx->Lex();
    lval->op = ctx->m_pTokenValue;
    return token;
}

void pddbyy_error(PdDBScanner* ctx, const char* message)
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
