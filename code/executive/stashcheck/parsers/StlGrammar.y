%{
// Grammar of statement-list text: framed blocks with their declarations, and plain lines of
// networks and statements. The scanner records instructions, operands and comments as it
// reads; the reductions join prefixes and pairs to their operands, name blocks and networks
// and collect declarations. A shift wins over a reduction and, between two reductions, the
// production listed first wins. The expected conflict counts are pinned in the build.
#include "PdStlScanner.h"

#include <cstring>

// The stack may grow to 150 entries (the same limit as ever); a line takes a few, so it starts
// small enough for the allocator's quick path and doubles when a deeper text needs it.
#define YYMAXDEPTH 150
#define YYINITSTACKSIZE 32

#include <cstdlib>

// The generated parser takes its two stacks anew for every parse and gives them back at its
// end; most parses are of a line or two, many in a row. Each thread keeps the two buffers its
// first parse took and hands them to each next parse that asks for no more than they hold;
// a buffer of a parse still running (a parse within a parse) is never handed out twice, and
// any other buffer goes back to the allocator as before.
namespace
{

class PdStlStackBuffers
{
public:
    PdStlStackBuffers() = default;
    PdStlStackBuffers(const PdStlStackBuffers&) = delete;
    PdStlStackBuffers& operator=(const PdStlStackBuffers&) = delete;
    ~PdStlStackBuffers()
    {
        for (Buffer& buffer : m_buffers)
            std::free(buffer.p);
    }

    void* Realloc(void* p, size_t size)
    {
        if (p == nullptr)
        {
            // The smallest that holds the stack: the states' stack and the values' stack each
            // take back their own.
            Buffer* pBest = nullptr;
            for (Buffer& buffer : m_buffers)
            {
                if (buffer.p != nullptr && !buffer.bTaken && buffer.size >= size &&
                    (pBest == nullptr || buffer.size < pBest->size))
                    pBest = &buffer;
            }
            if (pBest != nullptr)
            {
                pBest->bTaken = true;
                return pBest->p;
            }
        }
        else if (Buffer* pKept = Find(p))
        {
            void* grown = std::realloc(p, size);
            if (grown != nullptr)
            {
                pKept->p = grown;
                pKept->size = size;
            }
            return grown;
        }
        void* q = std::realloc(p, size);
        if (q != nullptr && p == nullptr)
        {
            for (Buffer& buffer : m_buffers)
            {
                if (buffer.p == nullptr)
                {
                    buffer = {q, size, true};
                    break;
                }
            }
        }
        return q;
    }

    void Free(void* p)
    {
        if (p == nullptr)
            return;
        if (Buffer* pKept = Find(p))
        {
            pKept->bTaken = false;
            return;
        }
        std::free(p);
    }

private:
    struct Buffer
    {
        void* p = nullptr;
        size_t size = 0;
        bool bTaken = false;
    };

    Buffer* Find(void* p)
    {
        for (Buffer& buffer : m_buffers)
        {
            if (buffer.p == p)
                return &buffer;
        }
        return nullptr;
    }

    // A parse takes two stacks: the states and the values.
    Buffer m_buffers[2];
};

thread_local PdStlStackBuffers t_stackBuffers;

void* PdStlStackRealloc(void* p, size_t size)
{
    return t_stackBuffers.Realloc(p, size);
}

void PdStlStackFree(void* p)
{
    t_stackBuffers.Free(p);
}

} // namespace

#define realloc(p, size) PdStlStackRealloc((p), (size))
#define free(p) PdStlStackFree(p)

%}

%pure-parser
%parse-param { PdStlScanner* ctx }
%lex-param { PdStlScanner* ctx }

%union { StlSemantic s; }

%token <s> NEWLINE NETWORK BLANK MNEMONIC IDENTIFIER COMMENT COMMENT_LINE TITLE
%token <s> I_BIT I_BYTES Q_BIT Q_BYTES M_BIT M_BYTES S_BIT S_BYTES SM_BIT SM_BYTES
%token <s> L_BIT L_BYTES V_BIT V_BYTES AI_WORD AQ_WORD TIMER COUNTER HSC ACCUM
%token <s> OB_NAME SBR_NAME INT_NAME
%token <s> UNSIGNED_LIT SIGNED_LIT HEX_LIT BOOL_LIT REAL_LIT POS_INF NEG_INF CHAR_LIT STRING_LIT
%token <s> BYTE_PREFIX WORD_PREFIX DWORD_PREFIX
%token <s> TK_BEGIN END_VAR VAR_INPUT VAR_IN_OUT VAR_OUTPUT TK_VAR
%token <s> ORGANIZATION_BLOCK SUBROUTINE_BLOCK INTERRUPT_BLOCK
%token <s> END_ORGANIZATION_BLOCK END_SUBROUTINE_BLOCK END_INTERRUPT_BLOCK
%token <s> TK_BOOL TK_BYTE TK_WORD TK_DWORD TK_INT TK_DINT TK_REAL TK_STRING
%token <s> RESERVED
%token <s> '%' '&' '*' ',' ':' ';'

%type <s> program blocks block obHeader sbrHeader intHeader blockName titles tempSections
%type <s> tempSection paramSections paramSection declarations declaration dataType body
%type <s> lines line networkHeader statements statement operands operand symbolOperand
%type <s> symbol symbolDeref symbolAddressOf addressOperand percentAddress plainAddress
%type <s> addressDeref addressAddressOf address literalOperand typedLiteral literal

%start program

%%

program
    : blocks program
    | lines program
    | lines error
    | blocks error
    | /* empty */ { $$.op = nullptr; }
    ;

blocks
    : blocks block
    | block
    ;

block
    : ORGANIZATION_BLOCK obHeader titles tempSections body END_ORGANIZATION_BLOCK
    | SUBROUTINE_BLOCK sbrHeader titles paramSections body END_SUBROUTINE_BLOCK
    | INTERRUPT_BLOCK intHeader titles tempSections body END_INTERRUPT_BLOCK
    ;

obHeader
    : blockName OB_NAME { ctx->NameBlock($1.op); }
    | OB_NAME
    ;

sbrHeader
    : blockName SBR_NAME { ctx->NameBlock($1.op); }
    | SBR_NAME
    ;

intHeader
    : blockName INT_NAME { ctx->NameBlock($1.op); }
    | INT_NAME
    ;

blockName
    : IDENTIFIER ':' { if ($1.op != nullptr) $1.op->scope = 1; $$ = $1; }
    ;

titles
    : titles COMMENT_LINE
    | COMMENT_LINE
    | TITLE titles
    | /* empty */ { $$.op = nullptr; }
    ;

tempSections
    : tempSections tempSection
    | tempSection
    ;

tempSection
    : TK_VAR declarations END_VAR
    | /* empty */ { $$.op = nullptr; }
    ;

paramSections
    : paramSections paramSection
    | paramSection
    ;

paramSection
    : VAR_INPUT declarations END_VAR
    | VAR_IN_OUT declarations END_VAR
    | VAR_OUTPUT declarations END_VAR
    | TK_VAR declarations END_VAR
    | /* empty */ { $$.op = nullptr; }
    ;

declarations
    : /* empty */ { $$.op = nullptr; }
    | declarations declaration
    ;

declaration
    : IDENTIFIER ':' dataType ';' { ctx->Declare($1.op, $3.type, nullptr); }
    | IDENTIFIER ':' dataType ';' COMMENT { ctx->Declare($1.op, $3.type, $5.comment); }
    ;

dataType
    : TK_STRING { $$.type = 0x100000; }
    | TK_REAL { $$.type = 4096; }
    | TK_DINT { $$.type = 128; }
    | TK_INT { $$.type = 64; }
    | TK_DWORD { $$.type = 16; }
    | TK_WORD { $$.type = 8; }
    | TK_BYTE { $$.type = 4; }
    | TK_BOOL { $$.type = 2; }
    ;

body
    : TK_BEGIN lines
    ;

lines
    : lines line
    | line
    ;

line
    : NEWLINE COMMENT { ctx->TitleNetwork($2.comment); }
    | COMMENT_LINE NEWLINE
    | BLANK COMMENT NEWLINE
    | networkHeader NEWLINE
    | error NEWLINE
    | BLANK statements NEWLINE
    | statements NEWLINE
    | NEWLINE
    ;

networkHeader
    : NETWORK BLANK COMMENT { ctx->TitleNetwork($3.comment); }
    | NETWORK COMMENT { ctx->TitleNetwork($2.comment); }
    | NETWORK
    ;

statements
    : statements NEWLINE statement
    | statement
    | statements error
    ;

statement
    : MNEMONIC BLANK COMMENT
    | MNEMONIC BLANK operands BLANK COMMENT
    | MNEMONIC error
    | MNEMONIC BLANK operands
    | MNEMONIC
    ;

operands
    : operands error { ctx->SyntaxErrorAtToken(PD_E_STL_OPERAND); }
    | operands BLANK operand
    | operands ',' operand
    | operand
    | /* empty */ { $$.op = nullptr; }
    ;

operand
    : symbolOperand
    | symbolOperand ':' literalOperand { $$.op = ctx->Bind($1.op, $3.op); }
    | symbolOperand ':' addressOperand { $$.op = ctx->Bind($1.op, $3.op); }
    | addressOperand
    | literalOperand
    ;

symbol
    : IDENTIFIER
    ;

symbolDeref
    : '*' symbol { $$.op = ctx->Indirect($2.op, false); }
    ;

symbolAddressOf
    : '&' symbol { $$.op = ctx->AddressOf($2.op, false); }
    ;

symbolOperand
    : symbolDeref
    | symbolAddressOf
    | symbol
    ;

address
    : INT_NAME | SBR_NAME | HSC | COUNTER | TIMER | AQ_WORD | AI_WORD | L_BIT | L_BYTES
    | V_BIT | V_BYTES | SM_BIT | SM_BYTES | S_BIT | S_BYTES | M_BIT | M_BYTES | Q_BIT
    | Q_BYTES | I_BIT | I_BYTES | ACCUM
    ;

addressDeref
    : '*' address { $$.op = ctx->Indirect($2.op, true); }
    ;

addressAddressOf
    : '&' address { $$.op = ctx->AddressOf($2.op, true); }
    ;

plainAddress
    : addressDeref
    | addressAddressOf
    | address
    ;

percentAddress
    : '%' plainAddress { $$.op = ctx->Percent($2.op); }
    ;

addressOperand
    : percentAddress
    | plainAddress
    ;

literal
    : STRING_LIT | NEG_INF | POS_INF | REAL_LIT | SIGNED_LIT | UNSIGNED_LIT | BOOL_LIT
    | HEX_LIT | CHAR_LIT
    ;

typedLiteral
    : DWORD_PREFIX literal { $$.op = ctx->Prefix($2.op, PD_DB_SIZE_DWORD); }
    | WORD_PREFIX literal { $$.op = ctx->Prefix($2.op, PD_DB_SIZE_WORD); }
    | BYTE_PREFIX literal { $$.op = ctx->Prefix($2.op, PD_DB_SIZE_BYTE); }
    ;

literalOperand
    : typedLiteral
    | literal
    ;

%%

int pdstlyy_lex(YYSTYPE* lval, PdStlScanner* ctx)
{
    ctx->m_pTokenOperand = nullptr;
    ctx->m_pTokenComment = nullptr;
    const int token = ctx->Lex();
    if (token == COMMENT)
        lval->s.comment = ctx->m_pTokenComment;
    else
        lval->s.op = ctx->m_pTokenOperand;
    lval->s.type = 0;
    return token;
}

void pdstlyy_error(PdStlScanner* ctx, const char* message)
{
    if (ctx->m_bTokenOverflow)
        return;
    if (std::strstr(message, "overflow") != nullptr)
    {
        ctx->m_bStackOverflow = true;
        ctx->Error(PD_E_STL_SYNTAX, "Parser stack overflow");
        return;
    }
    ctx->SyntaxErrorAtToken(PD_E_STL_SYNTAX);
}
