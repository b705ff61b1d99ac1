<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>StopText</name>
    <message>
        <source>This item is past its use-by date. Please hand it to a member of staff.</source>
        <translation>Dieser Artikel hat das Verbrauchsdatum überschritten. Bitte geben Sie ihn dem Personal.</translation>
    </message>
    <message>
        <source>This item is past its best-before date. Please hand it to a member of staff.</source>
        <translation>Dieser Artikel hat das Mindesthaltbarkeitsdatum überschritten. Bitte geben Sie ihn dem Personal.</translation>
    </message>
    <message>
        <source>This item cannot be sold. Please hand it to a member of staff.</source>
        <translation>Dieser Artikel kann nicht verkauft werden. Bitte geben Sie ihn dem Personal.</translation>
    </message>
</context>
<context>
    <name>TDayEnd</name>
    <message>
        <source>Database Maintenance in progress</source>
        <translation>Datenbankwartung läuft</translation>
    </message>
</context>
<context>
    <name>TFmMain</name>
    <message>
        <source>&amp;Hear Receipt</source>
        <translation>Beleg &amp;anhören</translation>
    </message>
</context>
<context>
    <name>TKioskInShop</name>
    <message>
        <source>A member of staff is on the way</source>
        <translation>Jemand vom Personal ist unterwegs</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TPaymentResult</name>
    <message>
        <source>Checking Payment</source>
        <translation>Zahlung wird geprüft</translation>
    </message>
    <message>
        <source>We are checking your payment. Please wait.</source>
        <translation>Wir prüfen Ihre Zahlung. Bitte warten Sie.</translation>
    </message>
    <message>
        <source>Payment Success</source>
        <translation>Zahlung erfolgreich</translation>
    </message>
    <message>
        <source>Thank you for your purchase</source>
        <translation>Vielen Dank für Ihren Einkauf</translation>
    </message>
    <message>
        <source>Part Payment</source>
        <translation>Teilzahlung</translation>
    </message>
    <message>
        <source>Your card was charged %1. %2 is still to pay.</source>
        <translation>Ihre Karte wurde mit %1 belastet. Noch zu zahlen: %2.</translation>
    </message>
    <message>
        <source>%1 is still to pay.</source>
        <translation>Noch zu zahlen: %1.</translation>
    </message>
    <message>
        <source>Could not connect to pay terminal</source>
        <translation>Keine Verbindung zum Kartenterminal</translation>
    </message>
    <message>
        <source>Invalid Card Detected</source>
        <translation>Ungültige Karte erkannt</translation>
    </message>
    <message>
        <source>Card Not Authorised</source>
        <translation>Karte nicht autorisiert</translation>
    </message>
    <message>
        <source>Card Declined</source>
        <translation>Karte abgelehnt</translation>
    </message>
    <message>
        <source>Transaction Cancelled</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Card is Invalid</source>
        <translation>Karte ist ungültig</translation>
    </message>
    <message>
        <source>Unknwon Card Issue</source>
        <translation>Unbekanntes Kartenproblem</translation>
    </message>
    <message>
        <source>Thank you for your purchase<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Do you wish to print a receipt?</source>
        <translation>Vielen Dank für Ihren Einkauf<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Möchten Sie einen Beleg drucken?</translation>
    </message>
    <message>
        <source>Sorry, we could not complete your payment. Please ask a member of staff.</source>
        <translation>Leider konnten wir Ihre Zahlung nicht abschließen. Bitte fragen Sie das Personal.</translation>
    </message>
    <message>
        <source>Payment terminal unavailable</source>
        <translation>Kartenterminal nicht verfügbar</translation>
    </message>
    <message>
        <source>Card payments unavailable</source>
        <translation>Kartenzahlung nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>TPinPadSimulator</name>
    <message>
        <source>Card inserted</source>
        <translation>Karte eingesteckt</translation>
    </message>
    <message>
        <source>Enter your PIN</source>
        <translation>PIN eingeben</translation>
    </message>
    <message>
        <source>PIN OK</source>
        <translation>PIN OK</translation>
    </message>
    <message>
        <source>Authorising, please wait</source>
        <translation>Autorisierung, bitte warten</translation>
    </message>
    <message>
        <source>Please remove your card</source>
        <translation>Bitte Karte entnehmen</translation>
    </message>
    <message>
        <source>Present card</source>
        <translation>Karte bitte</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Kein Terminal</translation>
    </message>
    <message>
        <source>TOTAL %1</source>
        <translation>BETRAG %1</translation>
    </message>
    <message>
        <source>APPROVED</source>
        <translation>GENEHMIGT</translation>
    </message>
    <message>
        <source>NOT APPROVED</source>
        <translation>ABGELEHNT</translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation>ABGEBROCHEN</translation>
    </message>
</context>
<context>
    <name>TPinPadWindow</name>
    <message>
        <source>Virtual PIN pad</source>
        <translation>Virtuelles PIN-Pad</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Genehmigen</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Remove card</source>
        <translation>Karte entnehmen</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Kein Terminal</translation>
    </message>
</context>
<context>
    <name>TPrinterState</name>
    <message>
        <source>The receipt printer is out of paper. Please ask a member of staff for your receipt.</source>
        <translation>Der Belegdrucker hat kein Papier mehr. Bitte fragen Sie das Personal nach Ihrem Beleg.</translation>
    </message>
    <message>
        <source>The receipt printer cannot print (%1). Please ask a member of staff for your receipt.</source>
        <translation>Der Belegdrucker kann nicht drucken (%1). Bitte fragen Sie das Personal nach Ihrem Beleg.</translation>
    </message>
</context>
<context>
    <name>TReceipt</name>
    <message>
        <source>TOTAL</source>
        <translation>SUMME</translation>
    </message>
    <message>
        <source>Paid By Card</source>
        <translation>Mit Karte bezahlt</translation>
    </message>
    <message>
        <source>Thank you for calling</source>
        <translation>Vielen Dank für Ihren Besuch</translation>
    </message>
    <message>
        <source>CARD PAYMENT - CUSTOMER COPY</source>
        <translation>KARTENZAHLUNG - KUNDENBELEG</translation>
    </message>
    <message>
        <source>SUB-TOTAL</source>
        <translation>ZWISCHENSUMME</translation>
    </message>
    <message>
        <source>PROMOTIONAL DISCOUNTS</source>
        <translation>AKTIONSRABATTE</translation>
    </message>
    <message>
        <source>VAT No. %1</source>
        <translation>USt-IdNr. %1</translation>
    </message>
    <message>
        <source>Transaction No. %1</source>
        <translation>Transaktion Nr. %1</translation>
    </message>
    <message>
        <source>Your receipt</source>
        <translation>Ihr Beleg</translation>
    </message>
    <message>
        <source> at </source>
        <translation> zu je </translation>
    </message>
    <message>
        <source>Total %1</source>
        <translation>Summe %1</translation>
    </message>
    <message>
        <source>Paid by card %1</source>
        <translation>Mit Karte bezahlt %1</translation>
    </message>
</context>
<context>
    <name>TSaleOnScreen</name>
    <message>
        <source>%1, quantity %2, %3.</source>
        <translation>%1, Menge %2, %3.</translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n item.</source>
        <translation>
            <numerusform>Zwischensumme %1, %n Artikel.</numerusform>
            <numerusform>Zwischensumme %1, %n Artikel.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n items.</source>
        <translation>
            <numerusform>Zwischensumme %1, %n Artikel.</numerusform>
            <numerusform>Zwischensumme %1, %n Artikel.</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount due %1.</source>
        <translation>Zu zahlen %1.</translation>
    </message>
</context>
<context>
    <name>TScannedProduct</name>
    <message>
        <source>%1 @ %2 each</source>
        <translation>%1 zu je %2</translation>
    </message>
    <message>
        <source>%1 kg @ %2/kg</source>
        <translation>%1 kg zu je %2/kg</translation>
    </message>
</context>
<context>
    <name>TScreenSpeech</name>
    <message>
        <source>list</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>button</source>
        <translation>Schaltfläche</translation>
    </message>
    <message>
        <source>Speech on. Tab and the arrow keys move between the keys, Enter chooses, Escape goes back. F4 repeats, F5 pauses, F1 calls for assistance.</source>
        <translation>Vorlesen an. Tab und die Pfeiltasten wechseln zwischen den Tasten, Enter wählt aus, Escape geht zurück. F4 wiederholt, F5 pausiert, F1 ruft Hilfe.</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <source>selected</source>
        <translation>ausgewählt</translation>
    </message>
    <message>
        <source>Buttons: %1</source>
        <translation>Schaltflächen: %1</translation>
    </message>
</context>
<context>
    <name>TfmCCPayment</name>
    <message>
        <source>Please follow the instructions on the PIN pad</source>
        <translation>Bitte folgen Sie den Anweisungen am Kartenterminal</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>TfmGetQuantity</name>
    <message>
        <source>How many do you have?</source>
        <translation>Wie viele haben Sie?</translation>
    </message>
    <message>
        <source>Please enter a number up to %1</source>
        <translation>Bitte geben Sie eine Zahl bis %1 ein</translation>
    </message>
    <message>
        <source>Quantity Needed</source>
        <translation>Menge eingeben</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Quantity %1</source>
        <translation>Menge %1</translation>
    </message>
</context>
<context>
    <name>TfmInfoBox</name>
    <message>
        <source>Please wait for Assistance</source>
        <translation>Bitte warten Sie auf Hilfe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Controlled Product</source>
        <translation>Mengenbegrenzung</translation>
    </message>
    <message>
        <source>Only %1 product(s) allowed per sale<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Nur %1 Stück pro Einkauf erlaubt<byte value="xd"/>
<byte value="xd"/>
Bitte legen Sie den Artikel beiseite und scannen Sie weiter</translation>
    </message>
    <message>
        <source>Time Restricted Product</source>
        <translation>Zeitlich beschränkter Artikel</translation>
    </message>
    <message>
        <source>This product cannot be sold at this time<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Dieser Artikel kann zurzeit nicht verkauft werden<byte value="xd"/>
<byte value="xd"/>
Bitte legen Sie den Artikel beiseite und scannen Sie weiter</translation>
    </message>
    <message>
        <source>Item Stopped</source>
        <translation>Artikel gesperrt</translation>
    </message>
    <message>
        <source>Over %1&apos;s only</source>
        <translation>Nur ab %1 Jahren</translation>
    </message>
    <message>
        <source>Please wait, help is coming</source>
        <translation>Bitte warten Sie, Hilfe kommt</translation>
    </message>
    <message>
        <source>Help is on its way</source>
        <translation>Hilfe ist unterwegs</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>TfmLanguage</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TfraBottomBar</name>
    <message>
        <source>Assistance</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>Vorlesen</translation>
    </message>
    <message>
        <source>Large Text</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Top-Ups</source>
        <translation>Aufladen</translation>
    </message>
</context>
<context>
    <name>TfraDefault</name>
    <message>
        <source>Scan a product or use the buttons below</source>
        <translation>Scannen Sie einen Artikel oder tippen Sie unten</translation>
    </message>
    <message>
        <source>Barcode Not Found</source>
        <translation>Barcode nicht gefunden</translation>
    </message>
</context>
<context>
    <name>TfraKeyboard</name>
    <message>
        <source>Space</source>
        <translation>Leertaste</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>TfraPayment</name>
    <message>
        <source>Choose how to pay</source>
        <translation>Wie möchten Sie zahlen?</translation>
    </message>
    <message>
        <source>Select Method of Payment</source>
        <translation>Zahlungsart wählen</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Bargeld</translation>
    </message>
    <message>
        <source>Chip &amp;&amp; Pin</source>
        <translation>Karte &amp;&amp; PIN</translation>
    </message>
    <message>
        <source>Cancel
Payment</source>
        <translation>Zahlung
stoppen</translation>
    </message>
</context>
<context>
    <name>TfraSearch</name>
    <message>
        <source>Find a product: choose a group and then a product, or type the product&apos;s name</source>
        <translation>Artikel suchen: Wählen Sie eine Gruppe und dann einen Artikel oder tippen Sie den Namen ein</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>Search text</source>
        <translation>Suchbegriff</translation>
    </message>
</context>
<context>
    <name>TfraTopup</name>
    <message>
        <source>Mobile top-ups: choose your network</source>
        <translation>Handy aufladen: Wählen Sie Ihr Netz</translation>
    </message>
    <message>
        <source>Cancel
Top-Up</source>
        <translation>Aufladen
stoppen</translation>
    </message>
    <message>
        <source>Please confirm that the details below are correct</source>
        <translation>Bitte bestätigen Sie, dass die Angaben unten stimmen</translation>
    </message>
    <message>
        <source>Provider:</source>
        <translation>Anbieter:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Betrag:</translation>
    </message>
    <message>
        <source>Confirm top-up</source>
        <translation>Aufladung bestätigen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>   Select Top-Up Provider</source>
        <translation>   Anbieter wählen</translation>
    </message>
    <message>
        <source>   Select Denomination</source>
        <translation>   Betrag wählen</translation>
    </message>
    <message>
        <source>   Confirm Voucher</source>
        <translation>   Aufladung bestätigen</translation>
    </message>
    <message>
        <source>Sorry, this top-up is not available</source>
        <translation>Diese Aufladung ist leider nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>TfraTransaction</name>
    <message>
        <source>Your shopping</source>
        <translation>Ihr Einkauf</translation>
    </message>
    <message>
        <source>Sub-Total</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>DUE %1</source>
        <translation>ZU ZAHLEN %1</translation>
    </message>
    <message>
        <source>Finish &amp;&amp; Pay</source>
        <translation>Bezahlen</translation>
    </message>
</context>
</TS>
