// Members of PdStore (rows marked Store) and PdRetrieve (rows marked Retrieve).
// Verbs of the area DLG (the options of the online dialogs): one row each (see README.md in
// this folder). No include guard.
// The record travels with its capacity in bytes: the manager reads and writes only a record
// of the dialog's own type, and refuses a buffer that cannot hold it.
SRV_OWN(Store, long, SRV_DLG_SetDialogOptions, (const char* text, DIALOG_ID dialog, BYTE* options, size_t capacity),
        (text, dialog, options, capacity))
SRV_OWN(Retrieve, long, SRV_DLG_GetDialogOptions,
        (DIALOG_ID dialog, unsigned short* size, BYTE* options, size_t capacity), (dialog, size, options, capacity))
